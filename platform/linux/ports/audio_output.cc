#include "platform/linux/ports/audio_output.h"

#include <signal.h>

#include <algorithm>
#include <chrono>

#include "platform/linux/system/system_error.h"

namespace minutemark {
namespace {

// The program's signals (Ctrl-C, SIGTERM, a resize) must reach its main
// thread, whose wait they cut short; the feeder starts with them blocked.
template <typename Work>
std::thread StartWithSignalsBlocked(Work work) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread thread(std::move(work));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace

AudioOutput::AudioOutput(std::unique_ptr<AudioDevice> device, const std::string& pcm,
                         const CarrierFormat& format, SteadyClock steady, SampleFilter* filter)
    : stream_(std::move(device), pcm, format, std::move(steady), filter),
      feeder_(StartWithSignalsBlocked([this] { Feed(); })) {}

AudioOutput::~AudioOutput() {
  stop_ = true;
  feeder_.join();
  stream_.Drop();
}

void AudioOutput::Feed() {
  while (!stop_) {
    const int error = stream_.Pump();
    if (error < 0) {
      failure_ = error;
      return;
    }
    // A device without a clock: the stream waits on ours instead, so that it
    // plays at the rate of one rather than as fast as the processor renders.
    if (const std::int64_t ahead = stream_.ahead_micros(); ahead > 0) {
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::min<std::int64_t>(ahead, kAudioWaitMillis * 1000)));
    }
  }
}

void AudioOutput::ThrowFailure() {
  if (const int error = failure_; error < 0) {
    throw SystemError(-error, "sound device " + stream_.pcm(), "",
                      stream_.device().ErrorText(error));
  }
}

void AudioOutput::Write(std::uint16_t, std::uint8_t value, std::int64_t micros) {
  ThrowFailure();
  stream_.Queue(CarrierLevelOf(value), micros);
}

void AudioOutput::PhaseSecond(bool bit, std::int64_t micros) {
  ThrowFailure();
  stream_.QueuePhase(bit, micros);
}

}  // namespace minutemark
