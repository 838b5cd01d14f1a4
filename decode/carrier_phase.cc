#include "decode/carrier_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace minutemark::decode {
namespace {

using Iq = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr int kFitSeconds = 8;           // either side of a second, for its reference and its start
constexpr int kTurnSeconds = 15;         // either side of a second, for its frequency
constexpr double kLeastAmplitude = 0.3;  // of the seconds around: a fade's depth, not an outage
constexpr double kLeastCoherence = 0.5;  // a reference second's phase holds still over its window
constexpr double kLeastSign = 0.5;       // WWVB: the cosine against the reference to call a sign
constexpr double kChipMs = 120 / 77.5;   // 120 cycles of 77.5 kHz
constexpr double kFirstChipMs = 200;
constexpr double kLeastDeviation = 0.1;  // tan 5.7 degrees: less is no keying
constexpr double kLagSpanMs = 3;         // the chips searched either side of the second's start
constexpr double kLagStepMs = 0.1;

// The milliseconds [from, to) of a second that are read: the full-power
// part after its reduction, inside the second (WWVB's bit lasts until
// 100 ms into the next).
struct Window {
  std::int64_t from = 0, to = 0;
  double centre() const { return static_cast<double>(from + to) / 2; }
  bool empty() const { return to - from < 20; }
};

Window WindowOf(const GridSecond& s, PhaseKeying keying, std::int64_t blocks) {
  int from = keying == PhaseKeying::kInverted ? 800 : 200;  // past any reduction of the code
  if (!s.reduced.empty() && s.reduced[0].start_ms <= 30) from = s.reduced[0].end_ms;
  const int to = std::min(s.length_ms, 1000);
  if (s.cut_short) return {};
  Window w;
  w.from = std::clamp<std::int64_t>((s.start_micros + (from + 5) * 1000 + 999) / 1000, 0, blocks);
  w.to = std::clamp<std::int64_t>((s.start_micros + (to - 5) * 1000) / 1000, 0, blocks);
  return w;
}

// The carrier raised to the keying's order, at its own magnitude: WWVB's
// inversion squared away.
Iq Raised(std::complex<float> c, int order) {
  const Iq z(c);
  return order == 1 ? z : z * z / std::max(std::abs(z), 1e-12);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct SecondMeasure {
  Window window;
  double amplitude = 0;  // mean over the window
  double phase = 0;      // of the raised carrier against the frequency found, unwrapped
  double weight = 0;     // 0: not a reference second
  bool readable = false;
  double step = 0;      // the raised carrier's turn a millisecond, around the second
  double turned = 0;    // its phase at the window's centre, from the first second's
  double a = 0, b = 0;  // the reference against it: a at the window's centre, b a millisecond
};

// Weighted line through (t, y) about t = 0: y(0) and the slope.
void FitLine(const std::vector<double>& t, const std::vector<double>& y,
             const std::vector<double>& w, double& at0, double& slope) {
  double sw = 0, st = 0, sy = 0, stt = 0, sty = 0;
  for (std::size_t k = 0; k < t.size(); ++k) {
    sw += w[k], st += w[k] * t[k], sy += w[k] * y[k];
    stt += w[k] * t[k] * t[k], sty += w[k] * t[k] * y[k];
  }
  const double det = sw * stt - st * st;
  slope = t.size() >= 2 && det > 1e-9 * sw * stt ? (sw * sty - st * sy) / det : 0;
  at0 = (sy - slope * st) / sw;
}

class PhaseReader {
 public:
  PhaseReader(const std::vector<std::complex<float>>& carrier, PhaseKeying keying,
              const std::vector<GridSecond>& seconds)
      : c_(carrier),
        keying_(keying),
        seconds_(seconds),
        order_(keying == PhaseKeying::kInverted ? 2 : 1),
        m_(seconds.size()) {}

  CarrierPhaseReading Read() {
    Measure();
    References();
    CarrierPhaseReading r;
    // The frequency found, with the references' own slopes.
    double turns = 0, weights = 0;
    for (const SecondMeasure& s : m_) turns += s.weight * (s.step + s.b), weights += s.weight;
    r.offset_hz = weights > 0 ? turns / weights / order_ / (2 * kPi) * 1000 : 0;
    if (keying_ == PhaseKeying::kInverted) {
      ReadInversions(r);
    } else {
      ReadChips(r);
    }
    return r;
  }

 private:
  // The carrier's phase at block k of second i, by its reference.
  double PhaseAt(std::size_t i, double k) const {
    const SecondMeasure& s = m_[i];
    const double from_centre = k - s.window.centre();
    return (s.turned + s.step * from_centre + s.a + s.b * from_centre) / order_;
  }

  // Each second's window and amplitude; those far below the seconds around
  // them (an outage, a carrier gone) are neither read nor a reference.
  void Amplitudes() {
    const auto blocks = static_cast<std::int64_t>(c_.size());
    const std::size_t n = m_.size();
    for (std::size_t i = 0; i < n; ++i) {
      SecondMeasure& s = m_[i];
      s.window = WindowOf(seconds_[i], keying_, blocks);
      if (s.window.empty()) continue;
      double sum = 0;
      for (std::int64_t k = s.window.from; k < s.window.to; ++k) sum += std::abs(c_[k]);
      s.amplitude = sum / static_cast<double>(s.window.to - s.window.from);
    }
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<double> around;
      for (std::size_t j = i >= 10 ? i - 10 : 0; j < std::min(n, i + 11); ++j) {
        if (!m_[j].window.empty()) around.push_back(m_[j].amplitude);
      }
      SecondMeasure& s = m_[i];
      s.readable =
          !s.window.empty() && s.amplitude > 0 && s.amplitude >= kLeastAmplitude * Median(around);
    }
  }

  // The frequency about each second: the raised carrier's turn from one
  // millisecond to the next in each readable second (each counting as
  // much as the next, however faded, as far as its turns agree), as a line
  // through the seconds around, so that a recorder's clock that wanders is
  // followed too, to the recording's ends.
  void Frequencies() {
    const std::size_t n = m_.size();
    std::vector<double> turn(n, 0), agreement(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      if (!m_[i].readable) continue;
      Iq sum = 0;
      double magnitudes = 0;
      for (std::int64_t k = m_[i].window.from; k + 1 < m_[i].window.to; ++k) {
        const Iq t = Raised(c_[k + 1], order_) * std::conj(Raised(c_[k], order_));
        sum += t;
        magnitudes += std::abs(t);
      }
      turn[i] = std::arg(sum);
      agreement[i] = magnitudes > 0 ? std::abs(sum) / magnitudes : 0;
    }
    std::vector<double> t, y, w;
    for (std::size_t i = 0; i < n; ++i) {
      t.clear(), y.clear(), w.clear();
      for (std::size_t j = i >= kTurnSeconds ? i - kTurnSeconds : 0;
           j < std::min(n, i + kTurnSeconds + 1); ++j) {
        if (agreement[j] <= 0) continue;
        t.push_back(static_cast<double>(j) - static_cast<double>(i));
        y.push_back(turn[j]);
        w.push_back(agreement[j]);
      }
      double slope = 0;
      if (!t.empty()) FitLine(t, y, w, m_[i].step, slope);
    }
  }

  // Each second's phase against the frequency, from the phase it turned
  // by since the second before.
  void Measure() {
    Amplitudes();
    Frequencies();
    const SecondMeasure* previous = nullptr;
    for (SecondMeasure& s : m_) {
      if (s.window.empty()) continue;
      if (previous) {
        const double apart = s.window.centre() - previous->window.centre();
        s.turned = previous->turned + (previous->step + s.step) / 2 * apart;
      }
      previous = &s;
      if (!s.readable) continue;
      Iq sum = 0;
      double magnitudes = 0;
      const double from_centre = static_cast<double>(s.window.from) - s.window.centre();
      Iq rotor = std::polar(1.0, -(s.turned + s.step * from_centre));
      const Iq rotate = std::polar(1.0, -s.step);
      for (std::int64_t k = s.window.from; k < s.window.to; ++k, rotor *= rotate) {
        const Iq v = Raised(c_[k], order_);
        sum += v * rotor;
        magnitudes += std::abs(v);
      }
      s.phase = std::arg(sum);
      s.weight =
          magnitudes > 0 && std::abs(sum) >= kLeastCoherence * magnitudes ? std::abs(sum) : 0;
    }
    // Unwrapped from one reference second to the next.
    double last = 0;
    bool have = false;
    for (SecondMeasure& s : m_) {
      if (s.weight <= 0) continue;
      if (have) s.phase += 2 * kPi * std::round((last - s.phase) / (2 * kPi));
      last = s.phase;
      have = true;
    }
  }

  // Each second's reference: a line through the phases of the reference
  // seconds around it, so a steady drift is followed and noise averaged.
  void References() {
    const std::size_t n = m_.size();
    std::vector<double> t, y, w;
    for (std::size_t i = 0; i < n; ++i) {
      t.clear(), y.clear(), w.clear();
      for (std::size_t j = i >= kFitSeconds ? i - kFitSeconds : 0;
           j < std::min(n, i + kFitSeconds + 1); ++j) {
        if (m_[j].weight <= 0) continue;
        t.push_back(m_[j].window.centre() - m_[i].window.centre());
        y.push_back(m_[j].phase);
        w.push_back(m_[j].weight);
      }
      if (t.empty()) {
        m_[i].readable = false;
        continue;
      }
      FitLine(t, y, w, m_[i].a, m_[i].b);
    }
  }

  void ReadInversions(CarrierPhaseReading& r) {
    r.sign_open = true;
    std::string& out = r.symbols;
    for (std::size_t i = 0; i < m_.size(); ++i) {
      char symbol = '?';
      if (m_[i].readable) {
        Iq sum = 0;
        double magnitudes = 0;
        for (std::int64_t k = m_[i].window.from; k < m_[i].window.to; ++k) {
          sum += Iq(c_[k]) * std::polar(1.0, -PhaseAt(i, static_cast<double>(k)));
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
    for (std::size_t j = i >= kFitSeconds ? i - kFitSeconds : 0;
         j < std::min(seconds_.size(), i + kFitSeconds + 1); ++j) {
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
      const Iq z = Iq(c_[b]) * std::polar(1.0, -PhaseAt(i, static_cast<double>(b)));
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
    std::vector<Keyed> keyed(m_.size());
    std::vector<std::size_t> readable;
    for (std::size_t i = 0; i < m_.size(); ++i) {
      if (!m_[i].readable) continue;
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
    std::vector<double> d(m_.size(), 0), strengths;
    for (std::size_t i : readable) {
      d[i] = Correlation(keyed[i], lag, t);
      strengths.push_back(std::abs(d[i]));
    }
    const double typical = Median(strengths);
    if (typical < kLeastDeviation) return;
    r.deviation = std::atan(typical) * 180 / kPi;
    for (std::size_t i = 0; i < m_.size(); ++i) {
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
  int order_;
  std::vector<SecondMeasure> m_;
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
