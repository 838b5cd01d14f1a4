// What the minute cycle needs of a time code's encoder: the minute to send,
// built in the last second of the minute before it.
#pragma once

#include "encoder/code_facts.h"
#include "encoder/minute_shape.h"

namespace minutemark {

class MinuteEncoder {
 public:
  // Reads the clock and the time facts in the last second of a minute (or in
  // second 59 at start-up), builds the minute that follows and shows its
  // symbols on row 3, from column 1.
  virtual void EncodeNextMinute() = 0;
  // The minute last built; rewritten only by EncodeNextMinute.
  virtual const MinuteShape& minute() const = 0;
  // The facts it was built from.
  virtual const CodeFacts& facts() const = 0;

 protected:
  ~MinuteEncoder() = default;
};

}  // namespace minutemark
