/*
 * Runs the program on a simulated machine from just before a full minute and checks its start: the
 * search for second 59, the frame on the screen, and the first port write. Keys and the command
 * tail are set before RunUntil, which carries the machine to a stop time or to the program's end.
 * The screen rows, the port log and the clock then show how far it came. The last number of a time
 * is in hundredths, and from .50 on a time counts as the next second.
 */
#include "control/start_up.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/frame_decode.h"
#include "tests/support/sim_helpers.h"

namespace minutemark {
namespace {

using testing::At;
using testing::Row;

// The hex escape ends at the m because that is no hex digit; a letter from a to f there would be
// read into it.
const std::string kSearchText = "Recherche de la 59\x8Ame secondes...";

TEST(StartUp, StartedAtSecond59ShowsTheFrameAtOnceAndWaitsForSecond00) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59});
  // Stops at .45, short of the .50 from which the clock counts as second 00, so no port write is
  // due yet.
  const auto result = machine.RunUntil(At(2024, 12, 21, 17, 21, 59, 45));
  EXPECT_FALSE(result.program_ended);
  EXPECT_EQ(Row(machine, 1), "");
  EXPECT_EQ(Row(machine, 2), "");
  const auto frame = Decode(testing::FrameOnScreen(machine));
  EXPECT_EQ(frame.hour * 100 + frame.minute, 1723);  // the minute after the coming one
  EXPECT_TRUE(machine.port_log().empty());
}

TEST(StartUp, SearchShowsTheTextAndARunningClockUntilSecond59) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 57, 30});
  machine.RunUntil(At(2024, 12, 21, 17, 21, 57, 80));
  EXPECT_EQ(Row(machine, 1), kSearchText);
  EXPECT_EQ(Row(machine, 2), "12-21-2024    17:21:58");  // rounded: .50 counts as the next second
  EXPECT_EQ(machine.screen().row(2)[14], '1');           // the time from column 15

  // The same start stopped at .45 still rounds down to :57, where .80 above gave :58.
  SimulatedMachine earlier({2024, 12, 21, 17, 21, 57, 30});
  earlier.RunUntil(At(2024, 12, 21, 17, 21, 57, 45));
  EXPECT_EQ(Row(earlier, 2), "12-21-2024    17:21:57");
  EXPECT_TRUE(earlier.port_log().empty());
}

TEST(StartUp, EscapeDuringTheSearchEndsAtOnceLeavingTheScreen) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 57, 30});
  machine.ScheduleKey(At(2024, 12, 21, 17, 21, 58, 0), testing::Key(27));
  const auto result = machine.RunUntil(At(2024, 12, 21, 17, 23, 0));
  EXPECT_TRUE(result.program_ended);
  EXPECT_EQ(result.exit_status, 0);
  // The run was allowed until 17:23, so a clock short of 58.01 shows that the key itself ended it.
  EXPECT_LT(machine.now(), At(2024, 12, 21, 17, 21, 58, 1));
  EXPECT_EQ(Row(machine, 1), kSearchText);
  EXPECT_EQ(Row(machine, 2), "12-21-2024    17:21:58");
  EXPECT_TRUE(machine.port_log().empty());
}

TEST(StartUp, EscapeWhileWaitingForSecond00EndsWithoutAPortWrite) {
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59});
  machine.ScheduleKey(At(2024, 12, 21, 17, 21, 59, 20), testing::Key(27));
  const auto result = machine.RunUntil(At(2024, 12, 21, 17, 23, 0));
  EXPECT_TRUE(result.program_ended);
  EXPECT_TRUE(machine.port_log().empty());
  // The frame's row keeps its 59 characters after the program has ended.
  EXPECT_EQ(Row(machine, 3).size(), 59u);
}

TEST(StartUp, OtherKeysAreTakenAndChangeNothing) {
  // Past second 00, so the comparison takes in port writes as well as the screen.
  const std::int64_t stop = At(2024, 12, 21, 17, 22, 0, 30);
  SimulatedMachine quiet({2024, 12, 21, 17, 21, 57, 30});
  quiet.RunUntil(stop);
  SimulatedMachine pressed({2024, 12, 21, 17, 21, 57, 30});
  pressed.ScheduleKey(At(2024, 12, 21, 17, 21, 57, 60), testing::Key('a'));
  pressed.ScheduleKey(At(2024, 12, 21, 17, 21, 58, 60), testing::Key('\r'));
  pressed.ScheduleKey(At(2024, 12, 21, 17, 21, 59, 10), testing::ExtendedKey(0x48));  // up arrow
  // Code 27 as an extended key is not Escape and must not end the program.
  pressed.ScheduleKey(At(2024, 12, 21, 17, 21, 59, 80), testing::ExtendedKey(27));
  const auto result = pressed.RunUntil(stop);
  EXPECT_FALSE(result.program_ended);
  EXPECT_EQ(pressed.keys_taken(), 4);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Row(pressed, row), Row(quiet, row));
  EXPECT_EQ(pressed.port_log().size(), quiet.port_log().size());
}

TEST(StartUp, TheCommandWordChoosesThePort) {
  struct Case {
    std::string tail;
    std::uint16_t port;
  };
  // Case and leading spaces do not matter, but the rest must be exactly the port's name: a
  // trailing space or a second word gives 0x378, as does an empty tail.
  const Case cases[] = {
      {"", 0x378},     {"LPT2", 0x278}, {"lpt2", 0x278},  {"  lpt3", 0x3BC}, {"LPT2 ", 0x378},
      {"LPT1", 0x378}, {"COM1", 0x378}, {"LPT22", 0x378}, {"Lpt3", 0x3BC},   {"lpt2 lpt3", 0x378},
  };
  for (const Case& c : cases) {
    SimulatedMachine machine({2024, 12, 21, 17, 21, 59});
    machine.SetCommandTail(c.tail);
    // By .60 the rounded time is already second 00, so the first port write has been made and its
    // address shows the port chosen.
    machine.RunUntil(At(2024, 12, 21, 17, 21, 59, 60));
    ASSERT_FALSE(machine.port_log().empty()) << "'" << c.tail << "'";
    EXPECT_EQ(machine.port_log().front().address, c.port) << "'" << c.tail << "'";
  }
}

}  // namespace
}  // namespace minutemark
