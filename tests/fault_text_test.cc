/*
 * Feeds fault specs to ParseImpairSpec and checks what comes back: the parsed fault in `asked`
 * with an empty `error`, or an `error` that says what is wrong. The tests split the syntax between
 * them: the fault with its value, the choice of minutes after '@', and the refusals. Each table
 * row is parsed on its own and its text is attached to the checks, so a failure names the spec
 * that caused it.
 */
#include "impair/fault_text.h"

#include <gtest/gtest.h>

namespace minutemark {
namespace {

TEST(ImpairSpec, ReadsEachFaultAndItsValue) {
  struct Case {
    const char* text;
    FaultKind kind;
    // Whole-number values land here and decibel values in the next field; the one that a fault
    // does not use must stay 0. A bare "parity" must give 1, the same as writing the number out.
    int amount;
    double decibels;
    std::vector<int> seconds;  // second * 2 + b
    bool carrier_off;
  };
  const Case cases[] = {
      {"flip:30", FaultKind::kFlip, 0, 0, {60}, false},
      {"flip:21,54B,17A", FaultKind::kFlip, 0, 0, {42, 109, 34}, false},
      {"drop:0,60", FaultKind::kDrop, 0, 0, {0, 120}, false},
      {"parity", FaultKind::kParity, 1, 0, {}, false},
      {"parity:3", FaultKind::kParity, 3, 0, {}, false},
      {"drop-mark", FaultKind::kDropMark, 0, 0, {}, false},
      {"jitter:20", FaultKind::kJitter, 20, 0, {}, false},
      {"stretch:-40", FaultKind::kStretch, -40, 0, {}, false},
      {"stretch:+15", FaultKind::kStretch, 15, 0, {}, false},
      {"noise:-3.5", FaultKind::kNoise, 0, -3.5, {}, false},
      {"fade:20", FaultKind::kFade, 0, 20, {}, false},
      {"outage:90", FaultKind::kOutage, 90, 0, {}, false},
      {"outage:5:off", FaultKind::kOutage, 5, 0, {}, true},
  };
  for (const Case& c : cases) {
    const ParsedImpair parsed = ParseImpairSpec(c.text);
    // An assertion rather than an expectation: the fields below mean nothing for a spec that did
    // not parse, so the first such row ends the test.
    ASSERT_EQ(parsed.error, "") << c.text;
    const ImpairSpec& asked = parsed.asked;
    EXPECT_EQ(asked.kind, c.kind) << c.text;
    EXPECT_EQ(asked.amount, c.amount) << c.text;
    // Exact comparison of doubles holds here because -3.5, 0 and 20 are all represented exactly; a
    // row with a value such as 0.1 would depend on how the parser rounds.
    EXPECT_EQ(asked.decibels, c.decibels) << c.text;
    EXPECT_EQ(asked.carrier_off, c.carrier_off) << c.text;
    std::vector<int> seconds;
    // Packing both parts into one number lets whole vectors be compared, in the order written:
    // "21,54B,17A" gives 42, 54 * 2 + 1 = 109 and 34, not a sorted list. A second without a letter
    // counts as A, so 30 gives 60.
    for (const SecondRef& ref : asked.seconds) seconds.push_back(ref.second * 2 + ref.b);
    EXPECT_EQ(seconds, c.seconds) << c.text;
    // Without an '@' part there is no limit on the minutes; 1 and 1000 stand in as samples for the
    // whole range.
    EXPECT_TRUE(asked.AppliesTo(1) && asked.AppliesTo(1000)) << c.text << ": every minute";
  }
}

TEST(ImpairSpec, ChoosesItsMinutes) {
  struct Case {
    const char* text;
    const char* applies;  // minutes 1..12, 'x' where it applies
  };
  // A/N means minute A and then every Nth: "2/3" gives 2, 5, 8 and 11. In "4-4,11/100" the range
  // holds one minute and the step's next hit, 111, lies beyond the table, so the marks are at 4
  // and 11.
  const Case cases[] = {
      {"flip:30@3", "..x........."},          {"flip:30@3,5", "..x.x......."},
      {"flip:30@2-4,9", ".xxx....x..."},      {"flip:30@10-", ".........xxx"},
      {"flip:30@2/3", ".x..x..x..x."},        {"flip:30@1/1", "xxxxxxxxxxxx"},
      {"flip:30@4-4,11/100", "...x......x."},
  };
  for (const Case& c : cases) {
    const ParsedImpair parsed = ParseImpairSpec(c.text);
    ASSERT_EQ(parsed.error, "") << c.text;
    std::string applies;
    // Minutes count from 1, so minute m is character m - 1 of the string.
    for (int m = 1; m <= 12; ++m) applies += parsed.asked.AppliesTo(m) ? 'x' : '.';
    EXPECT_EQ(applies, c.applies) << c.text;
  }
  // The name keeps the fault and its value but drops the minutes.
  EXPECT_EQ(ParseImpairSpec("jitter:5@2,4").asked.Name(), "jitter:5");
}

TEST(ImpairSpec, RefusesABadSpecNamingThePartThatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Limits are probed just outside the range, as with jitter 0 and 501 for 1-500. The B suffix
  // that flip accepts on 54 is refused for drop, and a trailing comma leaves an empty item that is
  // refused as minute ''. In a list only the bad item is quoted, 61 in "flip:30,61".
  const Case cases[] = {
      {"wobble:3",
       "--impair 'wobble:3': unknown fault 'wobble' (flip, phase-flip, parity, drop, drop-mark, "
       "jitter, stretch, noise, fade, outage)"},
      {"", "--impair '': unknown fault ''"},
      {"flip", "--impair 'flip': flip needs a value: flip:..."},
      {"flip:", "--impair 'flip:': second '' is not one of 0-60"},
      {"flip:30,61", "--impair 'flip:30,61': second '61' is not one of 0-60"},
      {"flip:3C", "--impair 'flip:3C': second '3C' is not"},
      {"drop:54B", "--impair 'drop:54B': second '54B' is not one of 0-60"},
      {"drop:-1", "--impair 'drop:-1': second '-1'"},
      {"parity:0", "--impair 'parity:0': parity '0' is not a parity of the code, 1-6"},
      {"drop-mark:1", "--impair 'drop-mark:1': drop-mark takes no value"},
      {"jitter:0", "--impair 'jitter:0': jitter '0' is not a whole number of ms, 1-500"},
      {"jitter:501", "--impair 'jitter:501': jitter '501'"},
      {"jitter:2.5", "--impair 'jitter:2.5': jitter '2.5'"},
      {"stretch:0", "--impair 'stretch:0': stretch '0' is not a whole number of ms, -999-999"},
      {"noise:loud", "--impair 'noise:loud': noise 'loud' is not a signal-to-noise ratio in dB"},
      {"noise:nan", "--impair 'noise:nan': noise 'nan'"},
      {"fade:0", "--impair 'fade:0': fade '0' is not a depth in dB, 0.1-60"},
      {"outage:0", "--impair 'outage:0': outage '0' is not a whole number of seconds"},
      {"outage:5:on", "--impair 'outage:5:on': outage '5:on'"},
      {"flip:30@0", "--impair 'flip:30@0': minute '0' is not N, A-B, A- or A/N (minutes from 1)"},
      {"flip:30@", "--impair 'flip:30@': minute ''"},
      {"flip:30@3,", "--impair 'flip:30@3,': minute ''"},
      {"flip:30@5-3", "--impair 'flip:30@5-3': minute '5-3'"},
      {"flip:30@2/0", "--impair 'flip:30@2/0': minute '2/0'"},
      {"flip:30@x", "--impair 'flip:30@x': minute 'x'"},
  };
  for (const Case& c : cases) {
    const std::string error = ParseImpairSpec(c.text).error;
    // The table holds only the beginning of each message, so rows may stop early once the wrong
    // part is named; wording after that point can change without breaking the test.
    EXPECT_TRUE(error.starts_with(c.error)) << c.text << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace minutemark
