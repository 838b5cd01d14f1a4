/*
 * Exercises the command-line parser from end to end: a list of words goes through Parse into
 * ParseOptions, and the tests read back the error text, the options and the notes. An empty error
 * means the words were accepted. The rows of a table are mostly checked with EXPECT, so one bad
 * row does not hide the next. The tests share the TZ environment variable of the process, which an
 * accepted run also sets to the zone it chose, or unsets for the machine's own. A test whose
 * result depends on the zone therefore sets TZ before it parses.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/completion_words.h"

namespace minutemark {
namespace {

// The words are taken by value so that the program's name can go in front, where argv[0] would
// stand; ParseOptions gets the same layout as from main.
ParsedOptions Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "minutemark");
  return ParseOptions(words);
}

TEST(Options, WordsFormTheCommandTailInTheirOrderAroundOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  };
  // Options and their values drop out wherever they stand and the words left are joined by one
  // space, so 'a --trace t.vcd b' gives 'a b'. The space inside 'LPT2 ' stays, as it belongs to
  // the word. After '--' even '--help' is a word, and the action stays kRun.
  const Case cases[] = {
      {{}, ""},
      {{"lpt2"}, "lpt2"},
      {{"--output", "none", "lpt3"}, "lpt3"},
      {{"lpt2", "--output=none"}, "lpt2"},
      {{"LPT2 "}, "LPT2 "},
      {{"a", "--trace", "t.vcd", "b"}, "a b"},
      {{"--", "--help"}, "--help"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = Parse(c.args);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.command_tail, c.tail);
    EXPECT_EQ(p.options.action, Options::Action::kRun);
  }
}

TEST(Options, ValuesAndActions) {
  ParsedOptions p = Parse({"--trace", "out.vcd", "--device", "/dev/parport1"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.output, "parport");
  EXPECT_EQ(p.options.trace, "out.vcd");
  EXPECT_EQ(p.options.device, "/dev/parport1");
  EXPECT_EQ(Parse({}).options.output, "parport");
  EXPECT_FALSE(Parse({}).options.realtime);
  EXPECT_TRUE(Parse({"--realtime"}).options.realtime);
  EXPECT_EQ(Parse({"--help"}).options.action, Options::Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).options.action, Options::Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).options.action, Options::Action::kVersion);
  EXPECT_EQ(Parse({"--list-outputs"}).options.action, Options::Action::kListOutputs);
}

TEST(Options, TimeControlAndRunShape) {
  // No --zone is given below, so TZ decides how --start is read. Fixing it to UTC makes the
  // expected number the same on every machine.
  setenv("TZ", "UTC0", 1);
  tzset();
  // The day before 1 March in a leap year: 21243 days after 1970-01-01 plus 86280 seconds make
  // 1835481480. Times are kept in whole microseconds, so an offset of -0.5 seconds becomes
  // -500000.
  ParsedOptions p = Parse({"--frame", "standard", "--start", "2028-02-29 23:58:00", "--offset",
                           "-0.5", "--fast", "--minutes", "3", "--no-screen"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.frame_kind, FrameKind::kStandard);
  EXPECT_EQ(p.options.start_micros, 1835481480LL * 1'000'000);
  EXPECT_EQ(p.options.offset_micros, -500'000);
  EXPECT_TRUE(p.options.fast);
  EXPECT_EQ(p.options.minutes, 3);
  EXPECT_TRUE(p.options.no_screen);
  const Options defaults = Parse({}).options;
  EXPECT_EQ(defaults.frame_kind, FrameKind::kPlain);
  EXPECT_FALSE(defaults.start_micros.has_value());
  // Zero stands for a run without --minutes. It cannot be asked for: '--minutes 0' is among the
  // refused command lines below.
  EXPECT_EQ(defaults.minutes, 0);
  EXPECT_FALSE(defaults.fast || defaults.no_screen);
  EXPECT_EQ(defaults.leap_seconds, "/usr/share/zoneinfo/leap-seconds.list");
  EXPECT_TRUE(defaults.leap_second_days.empty());

  // --leap-second may be repeated and each use adds a day, while --leap-seconds, one letter
  // longer, replaces the path of the list.
  p = Parse(
      {"--leap-seconds", "my.list", "--leap-second", "2030-06-30", "--leap-second", "2030-12-31"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.leap_seconds, "my.list");
  // Each day is kept as the UTC midnight that ends it, where a leap second would go in. 2030-06-30
  // becomes 22096 * 86400 = 1909094400, which is 2030-07-01 00:00:00.
  EXPECT_EQ(p.options.leap_second_days, (std::vector<std::int64_t>{1909094400, 1924992000}));
}

TEST(Options, BadCommandLinesNameTheCulprit) {
  // The second string is the part of the command line that the error must quote: the option when
  // it is unknown, lacks its value or clashes with another, otherwise the value that was wrong.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"--output"}, "--output"},
      {{"--output", "serial"}, "serial"},
      {{"--frame", "dcf"}, "dcf"},
      {{"--start", "tomorrow"}, "tomorrow"},
      {{"--offset", "1h"}, "1h"},
      {{"--minutes", "0"}, "0"},
      {{"--minutes", "-3"}, "-3"},
      {{"--minutes", "2.5"}, "2.5"},
      {{"--fast", "--realtime"}, "--fast"},
      {{"--leap-second", "2030-06-31"}, "2030-06-31"},
      {{"--leap-seconds", ""}, "--leap-seconds"},
  };
  for (const auto& [args, culprit] : cases) {
    const ParsedOptions p = Parse(args);
    EXPECT_NE(p.error.find(culprit), std::string::npos) << p.error;
  }
}

TEST(Options, StrictValuesSayWhatIsWrong) {
  // The C library's strtod would accept hex, leading blanks, 'inf' and 'nan', so these rows hold
  // the parser to plain decimals. 1e309 is beyond a double, and the twenty nines are beyond 64
  // bits. The limit is 366 * 86400 = 31622400 seconds, so 31622401 is the first whole number
  // refused.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--trace", ""}, "--trace needs a file name, not ''"},
      {{"--offset", "0x10"}, "--offset '0x10' is not a plain decimal number of seconds"},
      {{"--offset", " 5"}, "--offset ' 5' is not a plain decimal number"},
      {{"--offset", "1e309"}, "--offset '1e309' is not a plain decimal number"},
      {{"--offset", "inf"}, "--offset 'inf' is not a plain decimal number"},
      {{"--offset", "nan"}, "--offset 'nan' is not a plain decimal number"},
      {{"--offset", "31622401"},
       "--offset '31622401' is out of range: at most 31622400 seconds (366 days) either way"},
      {{"--offset=-99999999999999999999"}, "--offset '-99999999999999999999' is out of range"},
      {{"--start", "0000-01-01 00:00:00"}, "years 0001 to 9999"},
  };
  for (const auto& [args, message] : cases) {
    const ParsedOptions p = Parse(args);
    EXPECT_NE(p.error.find(message), std::string::npos) << p.error;
    // A message must stay on one line, even when it quotes what the user typed.
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

// Each code with its own carrier unless --carrier names one, and DUT1 in
// tenths within the code's range.
TEST(Options, TheCodeChoosesItsCarrierAndTakesDut1InItsRange) {
  struct Case {
    std::vector<std::string> args;
    TimeCode code;
    int carrier_hz, dut1_tenths;
  };
  // Options may come in any order, so the range of --dut1 can only be judged once the code is
  // known: '+0.80' stands before '--code=msf' in one row. It becomes 8 tenths; a plus sign and a
  // trailing zero are allowed. An explicit --carrier wins over the code's own, whichever comes
  // first.
  const Case cases[] = {
      {{}, TimeCode::kDcf77, 77500, 0},
      {{"--code", "msf", "--dut1", "-0.8"}, TimeCode::kMsf, 60000, -8},
      {{"--dut1", "+0.80", "--code=msf"}, TimeCode::kMsf, 60000, 8},
      {{"--code", "wwvb", "--dut1", "0.9"}, TimeCode::kWwvb, 60000, 9},
      {{"--code", "wwvb", "--dut1", "-0.3"}, TimeCode::kWwvb, 60000, -3},
      {{"--code", "wwvb", "--dut1", "0"}, TimeCode::kWwvb, 60000, 0},
      {{"--code", "jjy"}, TimeCode::kJjy, 40000, 0},
      {{"--code", "DCF77"}, TimeCode::kDcf77, 77500, 0},  // any letter case, as the port word
      {{"--code", "Msf"}, TimeCode::kMsf, 60000, 0},
      {{"--code", "jjy", "--output", "wav:k.wav", "--carrier", "60000"}, TimeCode::kJjy, 60000, 0},
      {{"--carrier", "13333", "--code", "jjy", "--output", "wav:j.wav"}, TimeCode::kJjy, 13333, 0},
      {{"--code", "bpc"}, TimeCode::kBpc, 68500, 0},
      {{"--code=bpc", "--output", "wav:b.wav", "--carrier", "13700"}, TimeCode::kBpc, 13700, 0},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = Parse(c.args);
    // The label reads two words, so a row here must be empty or hold at least two.
    const std::string what = c.args.empty() ? "defaults" : c.args[0] + " " + c.args[1];
    EXPECT_EQ(p.error, "") << what;
    EXPECT_EQ(p.options.code, c.code) << what;
    EXPECT_EQ(p.options.carrier_hz, c.carrier_hz) << what;
    EXPECT_EQ(p.options.dut1_tenths, c.dut1_tenths) << what;
  }
}

TEST(Options, ACodeOrDut1ThatCannotBeSentIsOneLineSayingWhy) {
  // Whether an option was given counts, not only its value: '--dut1 0' is refused for jjy and
  // '--frame plain' for bpc, though both equal the defaults. A DUT1 of 0.9 suits wwvb but not msf,
  // and 0.15 falls between two tenths.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--code", "hbg"}, "unknown code 'hbg' (dcf77, msf, wwvb, jjy, bpc)"},
      {{"--code", "MSF1"}, "unknown code 'MSF1'"},
      {{"--dut1", "0.1"}, "--dut1 needs --code msf or wwvb; dcf77 sends no DUT1"},
      {{"--code", "jjy", "--dut1", "0"}, "--dut1 needs --code msf or wwvb; jjy sends no DUT1"},
      {{"--dut1", "0.1", "--code", "bpc"}, "--dut1 needs --code msf or wwvb; bpc sends no DUT1"},
      {{"--code", "bpc", "--frame", "plain"}, "--frame needs --code dcf77"},
      {{"--code", "msf", "--dut1", "0.9"}, "--dut1 is out of range for msf: -0.8 to 0.8"},
      {{"--code", "msf", "--dut1", "-0.9"}, "--dut1 is out of range for msf: -0.8 to 0.8"},
      {{"--code", "wwvb", "--dut1", "1.0"}, "--dut1 '1.0' is not a number of seconds in steps"},
      {{"--code", "wwvb", "--dut1", "0.15"}, "--dut1 '0.15' is not a number of seconds in steps"},
      {{"--code", "wwvb", "--dut1", "0,1"}, "--dut1 '0,1' is not a number"},
      {{"--code", "wwvb", "--dut1", ""}, "--dut1 '' is not a number"},
      {{"--code", "wwvb", "--dut1", "1."}, "--dut1 '1.' is not a number"},
      {{"--code", "wwvb", "--dut1", "--0.1"}, "--dut1 '--0.1' is not a number"},
      {{"--code", "msf", "--frame", "standard"}, "--frame needs --code dcf77"},
  };
  for (const auto& [args, message] : cases) {
    const ParsedOptions p = Parse(args);
    EXPECT_NE(p.error.find(message), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

// --zone before TZ before the code's own zone; the zone chosen is applied,
// and --start read in it.
TEST(Options, TheZoneComesFromZoneThenTzThenTheCode) {
  struct Case {
    const char* tz;  // null: unset
    std::vector<std::string> args;
    const char* zone;
    // True when the zone chosen is the code's own, however it was chosen: jjy with '--zone
    // Asia/Tokyo' counts, dcf77 with the same zone does not.
    bool station;
    std::int64_t start;  // of --start '2026-07-01 12:00:00'
  };
  // 2026-07-01 12:00:00 UTC. A zone ahead of UTC reaches noon earlier, so Berlin in summer, at
  // UTC+2, subtracts two hours; Denver, at UTC-6, adds six.
  const std::int64_t noon_utc = 1782907200;
  const Case cases[] = {
      {nullptr, {}, "Europe/Berlin", true, noon_utc - 2 * 3600},
      {nullptr, {"--code", "msf"}, "Europe/London", true, noon_utc - 3600},
      {nullptr, {"--code", "wwvb"}, "America/Denver", true, noon_utc + 6 * 3600},
      {nullptr, {"--code", "jjy"}, "Asia/Tokyo", true, noon_utc - 9 * 3600},
      {nullptr, {"--code", "bpc"}, "Asia/Shanghai", true, noon_utc - 8 * 3600},
      {"Europe/Dublin", {}, "Europe/Dublin", false, noon_utc - 3600},
      {"Europe/Dublin", {"--zone", "Asia/Tokyo"}, "Asia/Tokyo", false, noon_utc - 9 * 3600},
      {"Europe/Dublin",
       {"--code", "jjy", "--zone", "Asia/Tokyo"},
       "Asia/Tokyo",
       true,
       noon_utc - 9 * 3600},
      {"Nowhere/City", {"--zone", "UTC"}, "UTC", false, noon_utc},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {}, "CET-1CEST,M3.5.0,M10.5.0/3", false, noon_utc - 2 * 3600},
  };
  for (const Case& c : cases) {
    // The parse of the row before left its own zone in TZ, so each row has to set or clear the
    // variable again. Otherwise a null row would see the last zone as the user's choice.
    if (c.tz != nullptr) {
      setenv("TZ", c.tz, 1);
    } else {
      unsetenv("TZ");
    }
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--start", "2026-07-01 12:00:00"});
    const ParsedOptions p = Parse(args);
    // ASSERT ends the test here, since the zone and start of a refused parse say nothing.
    ASSERT_EQ(p.error, "") << c.zone;
    EXPECT_EQ(p.options.zone.name, c.zone);
    EXPECT_EQ(p.options.zone.station, c.station) << c.zone;
    // The zone is written back to TZ, so that the C library's local time functions work in it as
    // well. EXPECT_STREQ also copes with the null that getenv gives for an unset variable.
    EXPECT_STREQ(std::getenv("TZ"), c.zone);
    EXPECT_EQ(p.options.start_micros, c.start * 1'000'000) << c.zone;
  }
  // The machine's own zone: TZ unset for the run.
  setenv("TZ", "Asia/Tokyo", 1);
  const ParsedOptions local = Parse({"--zone", "local"});
  EXPECT_EQ(local.error, "");
  EXPECT_TRUE(local.options.zone.machine_zone);
  // The Tokyo zone set above had to go: with TZ unset the C library falls back to the system's
  // configured zone.
  EXPECT_EQ(std::getenv("TZ"), nullptr);
}

TEST(Options, AZoneThatDoesNotExistIsRefused) {
  setenv("TZ", "Europe/Berln", 1);
  ParsedOptions p = Parse({});
  EXPECT_EQ(
      p.error,
      "TZ='Europe/Berln' is not a known time zone; timedatectl list-timezones lists the names");
  // The flag tells apart where the mistake lies: false for a bad environment variable, true for a
  // bad --zone on the command line.
  EXPECT_FALSE(p.try_help);
  EXPECT_EQ(Parse({"--help"}).error, "");  // only a run needs the zone
  // A bad TZ left behind would also fail later parses in this process that give no --zone.
  setenv("TZ", "UTC", 1);
  p = Parse({"--zone", "Nowhere/City"});
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(p.error.rfind("--zone 'Nowhere/City' is not a known time zone; ", 0), 0u) << p.error;
  EXPECT_TRUE(p.try_help);
}

// The C library takes a name it cannot find as UTC: a zone is a file of the
// zone database or a POSIX rule.
TEST(ZoneChoice, AZoneIsAFileOfTheDatabaseOrAPosixRule) {
  // Both forms are covered: names looked up in the database, with or without a leading colon or as
  // a full path, and rules that the C library computes. The rules include quoted names such as
  // '<+03>', day-of-year dates such as J60, and negative switch times.
  for (const char* zone :
       {"Europe/Berlin", "UTC", ":Asia/Tokyo", "/usr/share/zoneinfo/Etc/GMT+5", "",
        "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT", "UTC0", "<+03>-3", "XST0XDT,M3.2.0/0,M11.1.0/1",
        "AAA-1BBB-2,J60/2:30,300/-1", "NZST-12NZDT", "CET"}) {
    EXPECT_TRUE(ZoneExists(zone)) << zone;
  }
  // Each rule breaks one point of the syntax: month 13, week 6, a name of two letters, one switch
  // date without the other, an offset of 25 hours. A colon allows only a file, so ':CET-1' fails.
  // The path with '..' would lead to a real file and is still refused.
  for (const char* zone :
       {"Europe/Berln", "Nowhere/City", "XYZ", "ABC1DEF,M13.1.0,M1.1.0", "ABC1DEF,M3.6.0,M10.5.0",
        "ABC1DE", ":CET-1", "ABC-1DEF,M3.5.0", "Europe/../Europe/Berlin", "AB1", "ABC25"}) {
    EXPECT_FALSE(ZoneExists(zone)) << zone;
  }
}

TEST(Options, ImpairmentsInTheirOrderWithTheSeed) {
  // Impairments keep the order of the command line even with other options between them. The wav
  // output is needed because noise is refused on the default parport.
  const ParsedOptions p = Parse({"--impair", "flip:30@2", "--output", "wav:x.wav", "--impair",
                                 "noise:20", "--seed", "18446744073709551615"});
  ASSERT_EQ(p.error, "");
  // The size is asserted before the elements are indexed, which would be undefined on a shorter
  // vector.
  ASSERT_EQ(p.options.impairments.size(), 2u);
  EXPECT_EQ(p.options.impairments[0].text, "flip:30@2");
  EXPECT_EQ(p.options.impairments[1].kind, FaultKind::kNoise);
  // 2^64-1 is the largest seed and must survive unchanged; one more is refused in the next test.
  EXPECT_EQ(p.options.seed, 18446744073709551615u);
  EXPECT_EQ(Parse({}).options.seed, 1u);
  EXPECT_TRUE(Parse({}).options.impairments.empty());
}

TEST(Options, ImpairmentsTheOutputOrTheCodeCannotCarryAreRefused) {
  // Three kinds of refusal: a malformed value (second 61), an output that cannot carry the
  // impairment (no --output means parport), and a code that has nothing to hit, such as a fourth
  // parity bit.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--impair", "flip:61"}, "--impair 'flip:61': second '61' is not one of 0-60"},
      {{"--impair", "noise:20"}, "--impair 'noise:20' needs --output audio[:PCM] or wav:FILE"},
      {{"--output", "serial:/dev/ttyS0", "--impair", "fade:10@3"},
       "--impair 'fade:10@3' needs --output audio[:PCM] or wav:FILE"},
      {{"--impair", "parity:4"}, "--impair 'parity:4': DCF77 has 3 parity bits, not 4"},
      {{"--impair", "flip:59"}, "--impair 'flip:59': second 59 of DCF77 is a marker"},
      {{"--seed", "-1"}, "--seed '-1' is not a whole number from 0 to 2^64-1"},
      {{"--seed", "18446744073709551616"}, "--seed '18446744073709551616' is not"},
  };
  for (const auto& [args, message] : cases) {
    const ParsedOptions p = Parse(args);
    EXPECT_TRUE(p.error.starts_with(message)) << p.error;
  }
}

// --phase: on by default for the codes that key it; what cannot carry it is
// refused, and a square carrier of DCF77 is said to send the amplitude alone.
TEST(Options, PhaseIsOnForTheCodesThatKeyItAndRefusedWhereItCannotBe) {
  // SoundPhaseOf gives the form of keying and differs by code: wwvb inverts the carrier, dcf77
  // sends chips. PlaysPhase also depends on the output, so it is false for wwvb on 'none'.
  const ParsedOptions wwvb = Parse({"--code", "wwvb", "--output", "wav:x.wav"});
  EXPECT_TRUE(SendsPhase(wwvb.options));
  EXPECT_EQ(SoundPhaseOf(wwvb.options), CarrierPhase::kInverted);
  EXPECT_EQ(SoundPhaseOf(Parse({"--output", "wav:x.wav"}).options), CarrierPhase::kChips);
  EXPECT_FALSE(SendsPhase(Parse({"--code", "msf"}).options));
  // The screen says so where a sound output plays it.
  EXPECT_TRUE(PlaysPhase(wwvb.options));
  EXPECT_FALSE(PlaysPhase(Parse({"--code", "wwvb", "--output", "none"}).options));
  EXPECT_FALSE(SendsPhase(Parse({"--code", "wwvb", "--phase", "off"}).options));

  // Phase left at its default gives way quietly here: the run is accepted without keying and a
  // note says so. Asking for '--phase on' with the same carrier is an error, as the table below
  // shows.
  const ParsedOptions square = Parse({"--output", "wav:x.wav", "--carrier", "15500"});
  EXPECT_EQ(square.error, "");
  EXPECT_EQ(SoundPhaseOf(square.options), CarrierPhase::kNone);
  // back() on an empty vector is undefined, hence the ASSERT.
  ASSERT_FALSE(square.notes.empty());
  EXPECT_NE(square.notes.back().find("sends no phase keying"), std::string::npos);

  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--phase", "yes"}, "--phase 'yes' is not on or off"},
      {{"--code", "jjy", "--phase", "on"}, "--phase on needs --code dcf77 or wwvb; jjy keys"},
      {{"--output", "wav:x.wav", "--carrier", "15500", "--phase", "on"},
       "--phase on cannot key dcf77's 15.6 degrees on the square wave of --carrier 15500"},
      {{"--code", "msf", "--impair", "phase-flip:3"}, "--impair 'phase-flip:3': MSF keys no phase"},
      {{"--phase", "off", "--impair", "phase-flip:3"},
       "--impair 'phase-flip:3' has no phase to flip with --phase off"},
  };
  for (const auto& [args, message] : refused) {
    const ParsedOptions p = Parse(args);
    EXPECT_TRUE(p.error.starts_with(message)) << p.error;
  }
}

// A word that looks like a port's name but chooses none is said once; the
// port stays the one any other word chooses.
TEST(Options, AWordLikeAPortThatIsNoneIsANote) {
  // The whole tail is compared, not its first word: 'LPT2 x' and 'LPT2 ' are noted although they
  // begin with a port's name. Swapped letters, a wrong number or a colon are noted too, but 'LPTX'
  // and 'hello' pass as ordinary words.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, false},           {{"LPT2"}, false}, {{"lpt3"}, false}, {{"LPT1"}, false},
      {{"hello"}, false},    {{"LPTX"}, false}, {{"LTP2"}, true},  {{"LPT4"}, true},
      {{"lpt2:"}, true},     {{"PLT1"}, true},  {{"COM1"}, true},  {{"LPT2", "x"}, true},
      {{"LPT1", "x"}, true}, {{"LPT2 "}, true},
  };
  for (const auto& [args, noted] : cases) {
    const ParsedOptions p = Parse(args);
    const std::string tail = p.options.command_tail;
    // Exactly one note, so it is not repeated; the ASSERT also guards the index below.
    ASSERT_EQ(p.notes.size(), noted ? 1U : 0U) << tail;
    if (noted) {
      EXPECT_TRUE(p.notes[0].starts_with("'" + tail + "' is not the word LPT2 or LPT3"));
    }
  }
}

// What the completion offers after an option, from the program's tables.
TEST(Options, ListsTheWordsThatBeginEachValue) {
  // The words stop where the user's own part, in capitals, begins. An optional part gives the form
  // with and without it, so 'audio[:PCM]' yields 'audio' and 'audio:'. In the outage usage the
  // placeholder comes first, so ':off' is not offered.
  const std::pair<const char*, const char*> usages[] = {
      {"none", "none\n"},
      {"serial:DEVICE", "serial:\n"},
      {"audio[:PCM]", "audio\naudio:\n"},
      {"outage:SECONDS[:off]", "outage:\n"},
  };
  for (const auto& [usage, words] : usages) EXPECT_EQ(WordsOfUsage(usage), words) << usage;
  EXPECT_EQ(CompletionWords("code"), "dcf77\nmsf\nwwvb\njjy\nbpc\n");
  // The list holds the options that take a value, so --seed is in it and --fast is not. An unknown
  // list turns into an empty string here and fails the next check instead of throwing.
  const std::string valued = CompletionWords("valued").value_or("");
  EXPECT_NE(valued.find("--seed\n"), std::string::npos) << valued;
  EXPECT_EQ(valued.find("--fast\n"), std::string::npos) << valued;

  const ParsedOptions p = Parse({"--list-words", "impair"});
  EXPECT_EQ(p.options.action, Options::Action::kListWords);
  EXPECT_EQ(p.options.word_list, "impair");
  // The list name is checked while parsing, so a wrong one is an error and not an empty list.
  EXPECT_EQ(Parse({"--list-words", "colours"}).error, "--list-words 'colours' is no list");
  // The program's own: not for --help.
  EXPECT_EQ(HelpText().find("--list-words"), std::string::npos);
}

TEST(Options, HelpListsEveryOption) {
  for (const char* name :
       {"--code", "--dut1", "--output", "--device", "--trace", "--frame", "--start", "--offset",
        "--fast", "--minutes", "--no-screen", "--quiet", "--realtime", "--leap-seconds",
        "--leap-second", "--help", "--version"}) {
    EXPECT_NE(HelpText().find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace minutemark
