// A picture of minutes as they were sent, in SVG: per minute a row of its
// seconds with the carrier's level drawn through each (full, reduced, off)
// as the stations draw their formats, each second's number and symbol, the
// fields named below with their values, and the seconds a fault changed
// marked, with the true level beside the one sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/code_reader.h"
#include "encoder/minute_shape.h"

namespace minutemark {

struct PlottedMinute {
  MinuteShape built;          // as the encoder built it
  MinuteShape sent;           // after the faults
  std::int64_t start_micros;  // the program clock at its first second, since the Unix epoch
  std::string faults;         // the faults it was sent with, "" for none
};

// The picture of `minutes` in the code `reader` reads; their fields are read
// back from the minutes built, by the decoder's own reading of the code.
std::string MinutePlotSvg(const std::vector<PlottedMinute>& minutes,
                          const decode::CodeReader& reader);

// What the decoder reads in a minute's shape: its symbols and fields.
struct ShapeReading {
  std::string symbols;
  decode::MinuteRead read;
};
ShapeReading ReadShape(const MinuteShape& minute, const decode::CodeReader& reader);

}  // namespace minutemark
