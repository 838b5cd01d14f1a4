#include "app/run_faults.h"

#include <cmath>

#include "impair/code_faults.h"
#include "platform/linux/ports/carrier_signal.h"

namespace minutemark {
namespace {

// The sound faults draw from a stream of their own, apart from every fault's.
constexpr int kSoundStream = -1;

CarrierLevels FullCarrierOf(const CarrierFormat& format) {
  const double peak = kFullAmplitude * 32767;
  // The second level is the root mean square: a sine with peak 10000 has about 7071, a square wave
  // the full 10000.
  return {peak, format.waveform == Waveform::kSine ? peak / std::sqrt(2.0) : peak};
}

}  // namespace

RunFaults::RunFaults(const Options& options, ProgramClock& clock) {
  if (options.impairments.empty()) return;
  faults_ = std::make_unique<Impairments>(options.impairments, options.code, options.seed);
  if (faults_->HasSoundFaults()) {
    const CarrierFormat format =
        CarrierFormatFor({options.carrier_hz, TraitsOf(options.code).carrier.reduced_amplitude});
    sound_ = std::make_unique<SoundFaults>(format.sample_rate, FullCarrierOf(format),
                                           faults_->WorstNoisePower(),
                                           StreamSeed(options.seed, kSoundStream));
  }
  minutes_ = std::make_unique<ImpairedMinutes>(
      *faults_, [&clock] { return clock.NowMicros(); }, sound_.get());
}

std::string RunFaults::Note() const {
  if (!minutes_ || minutes_->note().empty()) return "";
  return "[impaired: " + minutes_->note() + "] ";
}

}  // namespace minutemark
