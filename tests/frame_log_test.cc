/*
 * Checks the two texts made for a sent minute: the log line, across five time codes and their
 * zones, and the zone row. Each case sets its zone first, then derives the facts from a UTC
 * minute, and passes those same facts to the encoder and to the log line.
 */
#include "platform/linux/frame_log.h"

#include <gtest/gtest.h>

#include "encoder/bpc_encoder.h"
#include "encoder/frame_encoder.h"
#include "encoder/jjy_encoder.h"
#include "encoder/msf_encoder.h"
#include "encoder/wwvb_encoder.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"

namespace minutemark {
namespace {

// The line names the minute each code's frame names, with the zone's
// abbreviation then, and the symbols of every second but DCF77's mark.
TEST(FrameLogLine, NamesTheMinuteTheFrameNamesInItsZone) {
  struct Case {
    TimeCode code;
    const char* zone;
    // DCF77 and MSF frames name the minute after the one sent, the other three the minute itself.
    // So 00:59 UTC reads 03:00 CEST for DCF77, one minute on and two hours ahead, while 03:34 UTC
    // reads 12:34 JST for JJY.
    const char* utc;  // the minute sent
    const char* prefix;
    // One symbol per second, less one for DCF77. The minute 2016-12-31 23:59 UTC has 61 seconds,
    // hence 60 symbols for DCF77 and 61 for BPC.
    std::size_t symbols;
  };
  const Case cases[] = {
      {TimeCode::kDcf77, "Europe/Berlin", "2025-03-30 00:59", "2025-03-30 03:00 CEST ", 59},
      {TimeCode::kDcf77, "Europe/Berlin", "2024-12-21 16:22", "2024-12-21 17:23 CET ", 59},
      {TimeCode::kDcf77, "Europe/Berlin", "2016-12-31 23:59", "2017-01-01 01:00 CET ", 60},
      {TimeCode::kMsf, "Europe/London", "2026-07-01 11:34", "MSF 2026-07-01 12:35 BST M", 60},
      {TimeCode::kWwvb, "America/Denver", "2026-07-01 12:34", "WWVB 2026-07-01 12:34 UTC (MDT) 2",
       60},
      {TimeCode::kJjy, "Asia/Tokyo", "2026-07-01 03:34", "JJY 2026-07-01 12:34 JST M", 60},
      // One line a minute: its three frames, which name the same minute.
      {TimeCode::kBpc, "Asia/Shanghai", "2026-07-01 04:34", "BPC 2026-07-01 12:34 CST M", 60},
      {TimeCode::kBpc, "Asia/Shanghai", "2016-12-31 23:59", "BPC 2017-01-01 07:59 CST M", 61},
  };
  for (const Case& c : cases) {
    testing::ScopedZone zone(c.zone);
    // Every row gets the same leap second, but only the rows that send the last minute of 2016
    // grow by a symbol.
    const CodeFacts facts = FactsAt(c.utc, LeapSecondAt{2016, 12, 1});
    const TimeCodeTraits& code = TraitsOf(c.code);
    const MinuteShape built = c.code == TimeCode::kDcf77
                                  ? EncodeDcf77Minute(facts, FrameKind::kPlain)
                              : c.code == TimeCode::kMsf  ? EncodeMsfMinute(facts)
                              : c.code == TimeCode::kWwvb ? EncodeWwvbMinute(facts)
                              : c.code == TimeCode::kJjy  ? EncodeJjyMinute(facts)
                                                          : EncodeBpcMinute(facts);
    const std::string line = FrameLogLine(code, built, facts);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(line.rfind(c.prefix, 0), 0u) << line;
    // The symbols are whatever follows the last space, which works only while the symbol text
    // itself contains no space.
    const std::string symbols = line.substr(line.rfind(' ') + 1);
    EXPECT_EQ(symbols.size(), c.symbols) << line;
  }
}

TEST(ZoneRowText, NamesTheCodeTheZoneAndTheNextFrame) {
  testing::ScopedZone zone("Europe/Dublin");
  const CodeFacts facts = FactsAt("2026-07-01 11:34");
  // 11:34 UTC is 12:34 in Dublin's summer time, and DCF77 announces one minute later, so the row
  // says 12:35.
  EXPECT_EQ(ZoneRowText(TraitsOf(TimeCode::kDcf77), facts, "Europe/Dublin"),
            "DCF77  Europe/Dublin  next frame 2026-07-01 12:35 IST");
}

}  // namespace
}  // namespace minutemark
