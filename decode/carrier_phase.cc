#include "decode/carrier_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "decode/carrier_reference.h"

namespace minutemark::decode {
namespace {

using Iq = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr int kStartSeconds = 8;        // either side of a second, for its chips' start
constexpr double kLeastSign = 0.5;      // WWVB: the cosine against the reference to call a sign
constexpr double kChipMs = 120 / 77.5;  // 120 cycles of 77.5 kHz
constexpr double kFirstChipMs = 200;
constexpr double kLeastDeviation = 0.1;  // tan 5.7 degrees: less is no keying
constexpr double kLagSpanMs = 3;         // the chips searched either side of the second's start
constexpr double kLagStepMs = 0.1;
constexpr double kOwnLagMs = 1.5;      // a second's own lag, either side of the recording's
constexpr double kOwnLagStepMs = 0.3;  // coarse: the line through the seconds around refines it

class PhaseReader {
 public:
  PhaseReader(const std::vector<std::complex<float>>& carrier, PhaseKeying keying,
              const std::vector<GridSecond>& seconds)
      : c_(carrier), keying_(keying), seconds_(seconds), ref_(carrier, keying, seconds) {}

  CarrierPhaseReading Read() {
    CarrierPhaseReading r;
    r.offset_hz = ref_.OffsetHz();
    if (keying_ == PhaseKeying::kInverted) {
      ReadInversions(r);
    } else {
      ReadChips(r);
    }
    return r;
  }

 private:
  void ReadInversions(CarrierPhaseReading& r) {
    r.sign_open = true;
    std::string& out = r.symbols;
    for (std::size_t i = 0; i < seconds_.size(); ++i) {
      char symbol = '?';
      if (ref_.Readable(i)) {
        Iq sum = 0;
        double magnitudes = 0;
        for (std::int64_t k = ref_.WindowOf(i).from; k < ref_.WindowOf(i).to; ++k) {
          sum += Iq(c_[k]) * std::polar(1.0, -ref_.PhaseAt(i, static_cast<double>(k)));
          magnitudes += std::abs(c_[k]);
        }
        const double cosine = sum.real() / magnitudes;
        symbol = cosine > kLeastSign ? '0' : cosine < -kLeastSign ? '1' : '?';
      }
      out += symbol;
    }
    // An uninverted carrier reads as one symbol throughout: no keying.
    int pairs = 0, changes = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
      if (out[i] == '?' || out[i - 1] == '?') continue;
      ++pairs;
      changes += out[i] != out[i - 1];
    }
    if (pairs < 10 || changes * 10 < pairs) out.clear();
  }

  // The second's start for its chips: a line through the edges around it,
  // steadier than its own edge.
  double ChipStartMs(std::size_t i) const {
    std::vector<double> t, y, w;
    for (std::size_t j = i >= kStartSeconds ? i - kStartSeconds : 0;
         j < std::min(seconds_.size(), i + kStartSeconds + 1); ++j) {
      if (!seconds_[j].has_edge) continue;
      t.push_back(static_cast<double>(j) - static_cast<double>(i));
      y.push_back(static_cast<double>(seconds_[j].start_micros - seconds_[i].start_micros) / 1000);
      w.push_back(1);
    }
    double at = 0, slope = 0;
    if (t.size() >= 3) FitLine(t, y, w, at, slope);
    return static_cast<double>(seconds_[i].start_micros) / 1000 + at;
  }

  // The chip sequence as keyed for a 0 (a 0 chip a step up), averaged over
  // each millisecond from `first`, the first chip at `chips_ms`.
  static void Template(double chips_ms, std::int64_t first, std::vector<double>& t) {
    std::fill(t.begin(), t.end(), 0.0);
    const std::vector<bool>& chips = Dcf77Chips();
    for (std::size_t k = 0; k < chips.size(); ++k) {
      const double sign = chips[k] ? -1 : 1;
      double a = chips_ms + static_cast<double>(k) * kChipMs;
      const double b = a + kChipMs;
      while (a < b) {
        const double block = std::floor(a);
        const double end = std::min(b, block + 1);
        const auto at = static_cast<std::int64_t>(block) - first;
        if (at >= 0 && at < static_cast<std::int64_t>(t.size())) t[at] += sign * (end - a);
        a = end;
      }
    }
  }

  // The keyed part of a second against its reference: the quadrature (the
  // chips' steps) and the in-phase mean (the carrier's amplitude).
  struct Keyed {
    std::int64_t first = 0;
    std::vector<double> quadrature;
    double in_phase = 0;
    double chips_ms = 0;
  };
  Keyed KeyedPart(std::size_t i) const {
    Keyed k;
    k.chips_ms = ChipStartMs(i) + kFirstChipMs;
    k.first = static_cast<std::int64_t>(std::floor(k.chips_ms - kLagSpanMs));
    const auto last = static_cast<std::int64_t>(std::ceil(k.chips_ms + 512 * kChipMs + kLagSpanMs));
    if (k.first < 0 || last > static_cast<std::int64_t>(c_.size())) return {};
    double in_phase = 0;
    for (std::int64_t b = k.first; b < last; ++b) {
      const Iq z = Iq(c_[b]) * std::polar(1.0, -ref_.PhaseAt(i, static_cast<double>(b)));
      k.quadrature.push_back(z.imag());
      in_phase += z.real();
    }
    k.in_phase = in_phase / static_cast<double>(last - k.first);
    return k;
  }

  // The tangent of the keyed deviation, signed: + for a 0, - for a 1.
  static double Correlation(const Keyed& k, double lag_ms, std::vector<double>& t) {
    t.resize(k.quadrature.size());
    Template(k.chips_ms + lag_ms, k.first, t);
    double sum = 0, energy = 0;
    for (std::size_t b = 0; b < t.size(); ++b) sum += t[b] * k.quadrature[b], energy += t[b] * t[b];
    return energy > 0 && k.in_phase > 0 ? sum / energy / k.in_phase : 0;
  }

  void ReadChips(CarrierPhaseReading& r) {
    std::vector<Keyed> keyed(seconds_.size());
    std::vector<std::size_t> readable;
    for (std::size_t i = 0; i < seconds_.size(); ++i) {
      if (!ref_.Readable(i)) continue;
      keyed[i] = KeyedPart(i);
      if (!keyed[i].quadrature.empty()) readable.push_back(i);
    }
    if (readable.size() < 10) return;
    // The lag of the chips behind the seconds' edges (a receiver's or the
    // transmitter's envelope is slower than its phase): the one that keys
    // most strongly, over up to 200 seconds across the recording.
    std::vector<double> t;
    const std::size_t stride = std::max<std::size_t>(1, readable.size() / 200);
    double lag = 0, best = -1;
    for (double l = -kLagSpanMs; l <= kLagSpanMs + 1e-9; l += kLagStepMs) {
      double score = 0;
      for (std::size_t k = 0; k < readable.size(); k += stride) {
        score += std::abs(Correlation(keyed[readable[k]], l, t));
      }
      if (score > best) best = score, lag = l;
    }
    // Then each second's own: where it keys most strongly near that lag,
    // as a line through the seconds around (edges that noise moves by a
    // millisecond would lose much of a chip of 1.5 ms).
    std::vector<double> own(seconds_.size(), 0), strength(seconds_.size(), 0);
    for (std::size_t i : readable) {
      for (double l = std::max(-kLagSpanMs, lag - kOwnLagMs);
           l <= std::min(kLagSpanMs, lag + kOwnLagMs) + 1e-9; l += kOwnLagStepMs) {
        const double c = std::abs(Correlation(keyed[i], l, t));
        if (c > strength[i]) strength[i] = c, own[i] = l;
      }
    }
    std::vector<double> d(seconds_.size(), 0), strengths, at, chips, weights;
    for (std::size_t i : readable) {
      at.clear(), chips.clear(), weights.clear();
      for (std::size_t j = i >= kStartSeconds ? i - kStartSeconds : 0;
           j < std::min(seconds_.size(), i + kStartSeconds + 1); ++j) {
        if (strength[j] <= 0) continue;
        at.push_back(static_cast<double>(j) - static_cast<double>(i));
        chips.push_back(keyed[j].chips_ms + own[j] - keyed[i].chips_ms);
        weights.push_back(strength[j] * strength[j]);
      }
      double fitted = lag, slope = 0;
      FitLine(at, chips, weights, fitted, slope);
      d[i] = Correlation(keyed[i], std::clamp(fitted, -kLagSpanMs, kLagSpanMs), t);
      strengths.push_back(std::abs(d[i]));
    }
    const double typical = Median(strengths);
    if (typical < kLeastDeviation) return;
    r.deviation = std::atan(typical) * 180 / kPi;
    for (std::size_t i = 0; i < seconds_.size(); ++i) {
      const double least = 0.35 * typical;
      r.symbols += keyed[i].quadrature.empty() ? '?'
                   : d[i] > least              ? '0'
                   : d[i] < -least             ? '1'
                                               : '?';
    }
  }

  const std::vector<std::complex<float>>& c_;
  PhaseKeying keying_;
  const std::vector<GridSecond>& seconds_;
  CarrierReference ref_;
};

}  // namespace

const std::vector<bool>& Dcf77Chips() {
  static const std::vector<bool> chips = [] {
    std::vector<bool> c = {0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    while (c.size() < 512) c.push_back(c[c.size() - 5] != c[c.size() - 9]);
    return c;
  }();
  return chips;
}

CarrierPhaseReading ReadCarrierPhase(const std::vector<std::complex<float>>& carrier,
                                     PhaseKeying keying, const std::vector<GridSecond>& seconds) {
  if (keying == PhaseKeying::kNone || carrier.empty() || seconds.empty()) return {};
  return PhaseReader(carrier, keying, seconds).Read();
}

}  // namespace minutemark::decode
