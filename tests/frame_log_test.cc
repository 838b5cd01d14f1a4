/*
 * Builds a frame for a chosen minute with LayoutFrame, turns it into digits and checks the log
 * line FrameLogLine makes from them and a clock year.
 */
#include "machine/linux/frame_log.h"

#include <gtest/gtest.h>

#include "encoder/frame_layout.h"
#include "tests/support/frame_decode.h"

namespace minutemark {
namespace {

TEST(FrameLogLine, NamesTheAnnouncedMinuteZoneAndCentury) {
  struct Case {
    CivilMinute time;
    bool summer;
    FrameKind kind;
    // The frame carries two year digits, so the century has to come from the clock: 00 read
    // against 2099 must give 2100, not 2000.
    int clock_year;
    const char* prefix;
  };
  const Case cases[] = {
      {{2024, 12, 21, 17, 23}, false, FrameKind::kPlain, 2024, "2024-12-21 17:23 0000"},
      {{2025, 3, 30, 3, 0}, true, FrameKind::kStandard, 2025, "2025-03-30 03:00 CEST 0000"},
      {{2025, 1, 1, 0, 0}, false, FrameKind::kStandard, 2024, "2025-01-01 00:00 CET 0000"},
      {{2100, 1, 1, 0, 0}, false, FrameKind::kPlain, 2099, "2100-01-01 00:00 0000"},
  };
  for (const Case& c : cases) {
    const MinuteFrame frame = LayoutFrame({c.time, 1, c.summer, false}, c.kind);
    const std::string line = FrameLogLine(Digits(frame), c.clock_year);
    EXPECT_EQ(line.rfind(c.prefix, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 59), Digits(frame));
  }
}

}  // namespace
}  // namespace minutemark
