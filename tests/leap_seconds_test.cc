/*
 * Checks how a leap second list becomes the inserted seconds of a run, in two layers. The inner
 * tests give the parser text, or the list installed on the system, and compare the POSIX times,
 * the expiry and the error it returns. The outer tests write lists to a temporary folder and ask
 * for the seconds of a run from a path, a start time and extra seconds. There a bad list is no
 * failure of the run: it costs one line in the notes, and the extra seconds still come back.
 */
#include "app/leap_seconds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/support/micros.h"
#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

using testing::kSecond;
constexpr std::int64_t k1972Mid = 78796800;    // 1972-07-01 00:00 UTC
constexpr std::int64_t k2016End = 1483228800;  // 2017-01-01 00:00 UTC
// 2017-06-28 00:00 UTC, the expiry in kSmallList: NTP 3707596800 less the 2208988800 s between
// 1900 and 1970.
constexpr std::int64_t k2017Jun28 = 1498608000;

// The IERS form, shortened: the start of UTC, two leap seconds, an expiry.
constexpr char kSmallList[] =
    "#\tUpdated through IERS Bulletin C\n"
    "#$\t 3692217600\n"
    "#@\t 3707596800\n"
    "#\n"
    "2272060800\t10\t# 1 Jan 1972\n"
    "2287785600\t11\t# 1 Jul 1972\n"
    "3692217600\t12\t# 1 Jan 2017\n"
    "#h\t16edd0f0 3666784f 37db6bdd e74ced87 59af48f1\n";

// Puts the text behind a stream, so that literals take the same path through the parser as an
// opened file.
ParsedLeapSecondList Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseLeapSecondList(in);
}

TEST(LeapSecondList, ReadsTheListThatTzdataShips) {
  std::ifstream file(kDefaultLeapSecondList);
  ASSERT_TRUE(file) << kDefaultLeapSecondList << " (package tzdata)";
  const ParsedLeapSecondList parsed = ParseLeapSecondList(file);
  ASSERT_EQ(parsed.error, "");
  const LeapSecondList& list = parsed.list;
  // 27 inserted from 1972 to the end of 2016, none since (as of 2026).
  ASSERT_GE(list.inserted.size(), 27u);
  // The size check above has to stop the test when it fails, since these lines index up to 26, the
  // 27th entry.
  EXPECT_EQ(list.inserted[0], k1972Mid);
  EXPECT_EQ(list.inserted[26], k2016End);
  EXPECT_TRUE(list.removed.empty());
  ASSERT_TRUE(list.expires);
  EXPECT_GT(*list.expires, list.inserted.back());
}

TEST(LeapSecondList, ReadsTheFormAndRefusesBrokenLinesByNumber) {
  const ParsedLeapSecondList small = Parse(kSmallList);
  EXPECT_EQ(small.error, "");
  // The first line only sets the starting offset of 10 s. The steps to 11 and 12 each give one
  // entry, at the time of their own line: 2287785600 - 2208988800 = 78796800, which is k1972Mid.
  EXPECT_EQ(small.list.inserted, (std::vector<std::int64_t>{k1972Mid, k2016End}));
  EXPECT_EQ(small.list.expires, k2017Jun28);
  // An offset that falls, here from 10 to 9, goes to `removed` instead. The text also has spaces
  // for tabs and a carriage return before the newline, and both must be accepted.
  const ParsedLeapSecondList removed = Parse("2272060800 10\n2287785600 9 # removed\r\n");
  EXPECT_EQ(removed.error, "");
  EXPECT_EQ(removed.list.removed, (std::vector<std::int64_t>{k1972Mid}));

  struct Case {
    const char* text;
    // How the message must begin; what follows may vary.
    const char* error;
  };
  const Case cases[] = {
      {"", "no line of NTP seconds"},
      {"# only comments\n", "no line of NTP seconds"},
      {"2272060800 10\n2287785600\n", "line 2: not NTP seconds and TAI - UTC"},
      {"2272060800 10\n2287785600 eleven\n", "line 2: not NTP seconds"},
      {"2272060800 10 11\n", "line 1: not NTP seconds"},
      {"2272060800 10\n2287785601 11\n", "line 2: NTP seconds not at a midnight"},
      {"2287785600 11\n2272060800 12\n", "line 2: not later than the line before"},
      {"2272060800 10\n2287785600 12\n", "line 2: TAI - UTC steps by 2 s"},
      {"#@ soon\n2272060800 10\n", "line 1: an expiry '#@' without NTP seconds"},
      // Numbers whose arithmetic would overflow, or dates past 9999.
      {"9223372036854775807 10\n", "line 1: NTP seconds beyond the years 1900 to 9999"},
      {"-9223372036854775808 10\n", "line 1: NTP seconds beyond"},
      {"255611376000 10\n", "line 1: NTP seconds beyond"},  // 10000-01-02
      {"2272060800 -9223372036854775807\n2287785600 9223372036854775807\n",
       "line 1: TAI - UTC out of range"},
      {"#@ 9223372036854775807\n2272060800 10\n", "line 1: an expiry beyond"},
      {"#@ -3000000000000\n2272060800 10\n", "line 1: an expiry beyond"},
  };
  for (const Case& c : cases) {
    const ParsedLeapSecondList parsed = Parse(c.text);
    // With position 0, rfind can match only at the very start, so this is a prefix test that never
    // searches the rest of the message.
    EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << c.text << " gave: " << parsed.error;
    EXPECT_TRUE(parsed.list.inserted.empty()) << c.text;
  }
}

TEST(LeapSecondDay, IsTheMidnightAfterAValidDate) {
  // The date names the day that the leap second ends, while the result is the first moment of the
  // next day: 2016-12-31 gives 1483228800, the start of 2017.
  EXPECT_EQ(ParseLeapSecondDay("2016-12-31"), k2016End);
  EXPECT_EQ(ParseLeapSecondDay("1972-06-30"), k1972Mid);
  EXPECT_EQ(ParseLeapSecondDay("2028-02-29"), 1835481600);  // a leap day, at its end
  // The first four and the year 0000 have the right form but a date that is refused; the others
  // break the form, by a short year, a trailing space, slashes or no text at all.
  for (const char* bad : {"2027-02-29", "2016-13-01", "2016-00-10", "2016-04-31", "0000-12-31",
                          "16-12-31", "2016-12-31 ", "2016/12/31", ""}) {
    EXPECT_FALSE(ParseLeapSecondDay(bad)) << bad;
  }
}

TEST(LeapSecondsOfRun, SaysInOneLineWhatTheRunCannotUse) {
  TempDir dir;
  const std::string small = dir.Put("small.list", kSmallList);
  const std::string broken = dir.Put("broken.list", "2272060800 10\n2287785600 x\n");
  const std::string removes = dir.Put("removes.list", "2272060800 10\n3692217600 9\n");
  // Start times are in microseconds. This one is 2016-12-31 00:00 UTC, a day before the last
  // listed second takes effect; the next is 2018-01-02, as 2017 has 365 days, and so lies past the
  // expiry of the small list.
  const std::int64_t in_2016 = (k2016End - 86400) * kSecond;
  const std::int64_t in_2018 = (k2016End + 366 * 86400) * kSecond;
  const std::vector<std::int64_t> extra = {1909094400};  // after 2030-06-30, from --leap-second
  struct Case {
    const char* what;
    std::string path;
    std::int64_t start;
    std::vector<std::int64_t> inserted;  // as a set, without order
    const char* note;                    // in the one line said, or "" for none
  };
  // An expired list still gives its seconds and only adds a note, whereas a missing or malformed
  // one leaves just the extra second. A removed second is worth a note only if it is still ahead
  // at the start, which is why the same file is tried with both times.
  const Case cases[] = {
      {"a good list", small, in_2016, {1909094400, k1972Mid, k2016End}, ""},
      {"expired by the start",
       small,
       in_2018,
       {1909094400, k1972Mid, k2016End},
       "expired on 2017-06-28: leap seconds announced since are not in it"},
      {"missing",
       dir.path() + "/none.list",
       in_2016,
       {1909094400},
       "No such file or directory (install tzdata, or name one with --leap-seconds FILE)"},
      {"malformed", broken, in_2016, {1909094400}, "is malformed, line 2: not NTP seconds"},
      {"a removed second ahead",
       removes,
       in_2016,
       {1909094400},
       "removes the last second of 2016-12-31, which is not sent: MSF is sent with inserted leap "
       "seconds only"},
      {"a removed second in the past", removes, in_2018, {1909094400}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    std::vector<std::int64_t> inserted = LeapSecondsOfRun(c.path, extra, c.start, "MSF", notes);
    // Sorting both sides lets the order vary but keeps duplicates, so a second returned twice
    // would still fail.
    std::sort(inserted.begin(), inserted.end());
    std::vector<std::int64_t> expected = c.inserted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inserted, expected) << c.what;
    // An empty note must be handled apart: find("") matches any string, so the checks below could
    // not show that nothing was said.
    if (*c.note == '\0') {
      EXPECT_TRUE(notes.empty()) << c.what << ": " << (notes.empty() ? "" : notes[0]);
      continue;
    }
    ASSERT_EQ(notes.size(), 1u) << c.what;
    EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find(c.path), std::string::npos) << notes[0];
  }
}

// What is not a list is refused at once in one printable line of bounded
// length: a stream that never ends, a FIFO with no writer (which would block
// the open), a huge file, bytes that would drive the terminal.
TEST(LeapSecondsOfRun, RefusesStreamsAndShowsBadBytesPrintably) {
  TempDir dir;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = dir.Put("huge.list", "");
  // 3 MiB, well over the limit of 1024 KiB, made by setting the length and not by writing the
  // bytes.
  std::filesystem::resize_file(huge, 3 << 20);
  // The length of 19 is given because the text holds a NUL, at which a plain C string would end:
  // 13 characters of numbers, the escape byte, "[2J", the NUL and the newline.
  const std::string escapes =
      dir.Put("escapes.list", std::string("2272060800 10\x1b[2J\0\n", 19) + std::string(5000, 'y'));
  // About 300 KB, small enough to pass the limit on the file's size, so that the limit on a line's
  // length is what refuses it.
  const std::string long_line = dir.Put("long.list", std::string(300'000, '1') + " 10\n");
  struct Case {
    std::string path;
    const char* note;
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero: not a regular file"},
      {fifo, ": not a regular file"},
      {dir.path(), ": not a regular file"},
      {huge, ": larger than 1024 KiB"},
      {escapes, "line 1: not NTP seconds and TAI - UTC: '2272060800 10\\e[2J\\x00"},
      {long_line, "line 1: longer than 1000 characters"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    EXPECT_TRUE(LeapSecondsOfRun(c.path, {}, 0, "DCF77", notes).empty());
    ASSERT_EQ(notes.size(), 1u) << c.path;
    EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    EXPECT_LT(notes[0].size(), 400u) << c.path;
    for (const char byte : notes[0]) {
      // This also rules out newlines, so the note is one line. Bytes from 0x80 up fail whether
      // char is signed (they are negative) or not (they exceed 0x7E). The cast prints the number
      // and not the raw byte.
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << c.path << ": " << static_cast<int>(byte);
    }
  }
}

}  // namespace
}  // namespace minutemark
