// What the minute cycle hands each minute to before it sends it: the
// machine's chance to change the signal (a test signal with faults) while
// the screen and the log keep the minute as the encoder built it.
#pragma once

#include "encoder/code_facts.h"
#include "encoder/minute_shape.h"

namespace minutemark {

class MinuteFilter {
 public:
  // Called once per minute, after the encoder has built it (in the second
  // before it begins) and before its first second is sent.
  virtual void FilterMinute(MinuteShape& minute) = 0;
  // Then the minute as it was built, true symbols and all, with its facts:
  // where the machine learns what is sent (for its log).
  virtual void MinuteBuilt(const MinuteShape&, const CodeFacts&) {}

 protected:
  ~MinuteFilter() = default;
};

}  // namespace minutemark
