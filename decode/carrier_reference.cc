#include "decode/carrier_reference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace minutemark::decode {
namespace {

using Iq = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr int kFitSeconds = 8;           // either side of a second, for its reference
constexpr int kTurnSeconds = 15;         // either side of a second, for its frequency
constexpr double kLeastAmplitude = 0.3;  // of the seconds around: a fade's depth, not an outage
constexpr double kLeastCoherence = 0.5;  // a reference second's phase holds still over its window

CarrierReference::Window WindowIn(const GridSecond& s, PhaseKeying keying, std::int64_t blocks) {
  int from = keying == PhaseKeying::kInverted ? 800 : 200;  // past any reduction of the code
  if (!s.reduced.empty() && s.reduced[0].start_ms <= 30) from = s.reduced[0].end_ms;
  const int to = std::min(s.length_ms, 1000);
  if (s.cut_short) return {};
  CarrierReference::Window w;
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

}  // namespace

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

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

CarrierReference::CarrierReference(const std::vector<std::complex<float>>& carrier,
                                   PhaseKeying keying, const std::vector<GridSecond>& seconds)
    : c_(carrier),
      keying_(keying),
      seconds_(seconds),
      order_(keying == PhaseKeying::kInverted ? 2 : 1),
      m_(seconds.size()) {
  Measure();
  References();
}

double CarrierReference::PhaseAt(std::size_t i, double block) const {
  const SecondMeasure& s = m_[i];
  const double from_centre = block - s.window.centre();
  return (s.turned + s.step * from_centre + s.a + s.b * from_centre) / order_;
}

double CarrierReference::OffsetHz() const {
  // The frequency found, with the references' own slopes.
  double turns = 0, weights = 0;
  for (const SecondMeasure& s : m_) turns += s.weight * (s.step + s.b), weights += s.weight;
  return weights > 0 ? turns / weights / order_ / (2 * kPi) * 1000 : 0;
}

// Each second's window and amplitude; those far below the seconds around
// them (an outage, a carrier gone) are neither read nor a reference.
void CarrierReference::Amplitudes() {
  const auto blocks = static_cast<std::int64_t>(c_.size());
  const std::size_t n = m_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SecondMeasure& s = m_[i];
    s.window = WindowIn(seconds_[i], keying_, blocks);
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
void CarrierReference::Frequencies() {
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
void CarrierReference::Measure() {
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
    s.weight = magnitudes > 0 && std::abs(sum) >= kLeastCoherence * magnitudes ? std::abs(sum) : 0;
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
void CarrierReference::References() {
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

}  // namespace minutemark::decode
