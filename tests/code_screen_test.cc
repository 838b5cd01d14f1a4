#include <gtest/gtest.h>

#include <string>

#include "control/program.h"
#include "encoder/time_code.h"
#include "tests/support/code_facts_at.h"
#include "tests/support/scoped_zone.h"
#include "tests/support/shape_read.h"
#include "tests/support/sim_helpers.h"

namespace minutemark {
namespace {

using testing::Row;

// The screen of each code beside DCF77, on a machine whose zone is UTC, in
// second 5 of the minute 12:34: the status line ends with the code's name,
// row 2 names the minute the frame names, row 3 holds the minute's symbols
// and the caret stands under the second being sent.
TEST(CodeScreen, NamesTheCodeShowsItsSymbolsAndTheCaretFollowsTheSecond) {
  testing::ScopedZone zone("UTC0");
  const CodeFacts facts = FactsAt("2026-07-01 12:34", {}, 1);
  const struct {
    TimeCode code;
    MinuteShape minute;
    const char* named;
  } cases[] = {
      {TimeCode::kMsf, EncodeMsfMinute(facts), "2026-07-01 12:35"},
      {TimeCode::kWwvb, EncodeWwvbMinute(facts), "2026-07-01 12:34 UTC"},
      {TimeCode::kJjy, EncodeJjyMinute(facts), "2026-07-01 12:34"},
      {TimeCode::kBpc, EncodeBpcMinute(facts), "2026-07-01 12:34"},
  };
  for (const auto& c : cases) {
    const TextView label = TraitsOf(c.code).label;
    const std::string name(label.data(), label.size());
    SimulatedMachine machine({2026, 7, 1, 12, 33, 50});
    machine.SetDut1Tenths(1);
    machine.RunFor(15'400'000, [&] { RunProgram(machine, TraitsOf(c.code)); });  // to 12:34:05.4
    EXPECT_EQ(Row(machine, 1),
              std::string("07-01-2026    12:34:05 = ") + c.minute.seconds[5].symbol + " " + name);
    EXPECT_EQ(Row(machine, 2), c.named) << name;
    EXPECT_EQ(Row(machine, 3), ShownSymbols(c.minute)) << name;
    EXPECT_EQ(Row(machine, 4), "     ^") << name;
  }
}

}  // namespace
}  // namespace minutemark
