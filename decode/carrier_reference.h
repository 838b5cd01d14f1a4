// The phase reference of a recorded carrier, second by second, as a phase
// receiver keeps it: the carrier's frequency from its turn from one
// millisecond to the next, and its phase, each as a line through the
// seconds around, so that a recorder whose clock is off by 100 ppm (6 cycles
// a second at 60 kHz against the nominal carrier), or wanders, is followed.
// The carrier is taken raised to the keying's order first: squared, WWVB's
// inversions are gone, and the reference is then open by 180 degrees.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "decode/code_reader.h"
#include "decode/second_grid.h"

namespace minutemark::decode {

// The middle value (of an even count, the upper of the two middle ones); 0 for none.
double Median(std::vector<double> v);

// Weighted line through (t, y): y at t = 0 and the slope.
void FitLine(const std::vector<double>& t, const std::vector<double>& y,
             const std::vector<double>& w, double& at0, double& slope);

class CarrierReference {
 public:
  // `carrier`: one I/Q value a millisecond (LevelTrack::carrier).
  CarrierReference(const std::vector<std::complex<float>>& carrier, PhaseKeying keying,
                   const std::vector<GridSecond>& seconds);

  // The milliseconds [from, to) of second i that are read: the full-power
  // part after its reduction, inside the second (WWVB's bit lasts until
  // 100 ms into the next).
  struct Window {
    std::int64_t from = 0, to = 0;
    double centre() const { return static_cast<double>(from + to) / 2; }
    bool empty() const { return to - from < 20; }
  };
  const Window& WindowOf(std::size_t i) const { return m_[i].window; }
  // Not an outage, and with reference seconds around.
  bool Readable(std::size_t i) const { return m_[i].readable; }
  // The carrier's phase at millisecond `block`, by second i's reference.
  double PhaseAt(std::size_t i, double block) const;
  // The carrier's frequency against the one it was mixed with.
  double OffsetHz() const;

 private:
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
  void Amplitudes();
  void Frequencies();
  void Measure();
  void References();

  const std::vector<std::complex<float>>& c_;
  PhaseKeying keying_;
  const std::vector<GridSecond>& seconds_;
  int order_;
  std::vector<SecondMeasure> m_;
};

}  // namespace minutemark::decode
