// The minute encoder of the codes beside DCF77 (MSF, WWVB, JJY): in the last
// second of a minute it reads the minute's facts from the machine, builds the
// minute that follows with the code's encoder, and shows on row 2 the minute
// its frame names and on row 3 one symbol per second.
#pragma once

#include "encoder/minute_encoder.h"
#include "encoder/time_code.h"
#include "machine/machine_services.h"

namespace minutemark {

class CodeEncoder final : public MinuteEncoder {
 public:
  // `code` is not kDcf77, whose encoder is FrameEncoder.
  CodeEncoder(MachineServices& machine, TimeCode code) : machine_(machine), code_(code) {}

  void EncodeNextMinute() override;
  const MinuteShape& minute() const override { return minute_; }
  const CodeFacts& facts() const override { return facts_; }

 private:
  void ShowMinute(const CodeFacts& facts);

  MachineServices& machine_;
  TimeCode code_;
  MinuteShape minute_;
  CodeFacts facts_;
};

}  // namespace minutemark
