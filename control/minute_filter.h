// What the minute cycle hands each minute to before it sends it: the
// machine's chance to change the signal (a test signal with faults) while
// the screen and the log keep the minute as the encoder built it.
#pragma once

#include "encoder/minute_shape.h"

namespace minutemark {

class MinuteFilter {
 public:
  // Called once per minute, after the encoder has built it (in the second
  // before it begins) and before its first second is sent.
  virtual void FilterMinute(MinuteShape& minute) = 0;

 protected:
  ~MinuteFilter() = default;
};

}  // namespace minutemark
