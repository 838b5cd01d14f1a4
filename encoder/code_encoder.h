// The minute encoder of every code: in the last second of a minute it reads
// the minute's facts from the machine, builds the minute that follows with
// the code's encoder, and shows on row 3 one symbol per second (and, for a
// labelled code, on row 2 the minute its frame names).
#pragma once

#include "encoder/code_traits.h"
#include "encoder/minute_encoder.h"
#include "machine/machine_services.h"

namespace minutemark {

class CodeEncoder final : public MinuteEncoder {
 public:
  // `kind`: the frames of a code that takes one (DCF77). `phase`: the code's
  // phase keying (CodeSeconds), given by a machine that sends it; without
  // it the minutes carry no phase track.
  CodeEncoder(MachineServices& machine, const TimeCodeTraits& code,
              FrameKind kind = FrameKind::kPlain, PhaseOfMinute phase = nullptr)
      : machine_(machine), code_(code), kind_(kind), phase_(phase) {}

  void EncodeNextMinute() override;
  const MinuteShape& minute() const override { return minute_; }
  const CodeFacts& facts() const override { return facts_; }

 private:
  void ShowMinute();

  MachineServices& machine_;
  const TimeCodeTraits& code_;
  FrameKind kind_;
  PhaseOfMinute phase_;
  MinuteShape minute_;
  CodeFacts facts_;
};

}  // namespace minutemark
