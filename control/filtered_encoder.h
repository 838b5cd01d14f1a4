// An encoder whose minutes pass a filter before the minute cycle sends them
// (a test signal with faults). The encoder within shows the true minute on
// row 3; the minute cycle, which shows each symbol it sends, is given the
// true symbols too, so the screen never shows the faults.
#pragma once

#include "control/minute_filter.h"
#include "encoder/minute_encoder.h"

namespace minutemark {

class FilteredEncoder final : public MinuteEncoder {
 public:
  FilteredEncoder(MinuteEncoder& encoder, MinuteFilter& filter)
      : encoder_(encoder), filter_(filter) {}

  // In the same second as the encoder's own, so the filter sees each minute
  // before any of it is sent or logged.
  void EncodeNextMinute() override {
    encoder_.EncodeNextMinute();
    const MinuteShape& built = encoder_.minute();
    minute_ = built;
    filter_.FilterMinute(minute_);
    for (int s = 0; s < kMaxSecondsPerMinute; ++s) {
      minute_.seconds[s].symbol = built.seconds[s].symbol;
    }
    filter_.MinuteBuilt(built, encoder_.facts());
  }
  const MinuteShape& minute() const override { return minute_; }
  const CodeFacts& facts() const override { return encoder_.facts(); }

 private:
  MinuteEncoder& encoder_;
  MinuteFilter& filter_;
  MinuteShape minute_;
};

}  // namespace minutemark
