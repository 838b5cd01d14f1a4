// The decoder's reading of each code, on minutes as the program's log shows
// them (its symbols), and what it says of minutes gone wrong.
#include <gtest/gtest.h>

#include <string>

#include "decode/code_reader.h"
#include "decode/decoder.h"

namespace minutemark::decode {
namespace {

// DCF77's log shows bits 0-58; its mark is the second without a pulse.
const std::string kDcf77 = "00000000000000000000001000001010010001000001110000111001000-";
const std::string kMsf = "M00000000000000000010011100001000010110010010000001001333110";
const std::string kWwvb = "200000001200010001020000000002001000101200000001020111000002";
const std::string kJjy = "M00000001M000100010M000000000M001000010M000100111M110000000M";

struct Reading {
  const char* code;
  std::string symbols;
  const char* time;
  bool leap;
};

TEST(CodeReaders, ReadTheMinutesTheProgramSends) {
  const Reading cases[] = {
      {"dcf77", kDcf77, "2027-01-02T12:02", false},
      {"msf", kMsf, "2027-01-02T12:02", false},
      {"wwvb", kWwvb, "2027-01-02T12:01Z", false},
      {"jjy", kJjy, "2027-01-02T12:01", false},
      // Leap minutes: DCF77 and JJY a 0 in 59, WWVB a marker in 60, MSF a
      // 0 after second 16.
      {"dcf77", "000000000000000000000000000000000000100000111100001110100010-", "2017-01-01T00:00",
       true},
      {"msf", "M000000000000000000001011100001000001000000000000000001333310", "2017-01-01T00:00",
       true},
      {"wwvb", "2101010012001000011200110011020110001012000000001201100110022", "2016-12-31T23:59Z",
       true},
      {"jjy", "M10101001M001000011M001100110M011000100M000010110M1101100000M", "2016-12-31T23:59",
       true},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.symbols);
    MinuteRead read;
    ReaderNamed(c.code)->read(c.symbols, read);
    EXPECT_TRUE(read.faults.empty()) << read.faults.front();
    EXPECT_EQ(IsoTime(read), c.time);
    EXPECT_EQ(read.leap_second, c.leap);
  }
}

std::string With(std::string symbols, std::size_t at, char symbol) {
  symbols[at] = symbol;
  return symbols;
}

std::string Replaced(std::string symbols, std::size_t at, const std::string& part) {
  return symbols.replace(at, part.size(), part);
}

TEST(CodeReaders, SayWhatIsWrong) {
  const struct {
    const char* code;
    std::string symbols;
    const char* fault;
  } cases[] = {
      {"dcf77", With(kDcf77, 30, '0'), "P2 (hour) parity"},
      {"dcf77", With(kDcf77, 59, '0'), "second 59: a pulse, not the mark"},
      {"dcf77", With(kDcf77, 12, '-'), "second 12: no pulse"},
      {"dcf77", kDcf77.substr(1), "59 seconds between minute marks"},
      {"dcf77", Replaced(kDcf77, 45, "11001"), "month 13 out of range"},
      {"msf", With(kMsf, 54, '1'), "54B (year) parity"},
      {"msf", With(kMsf, 0, '0'), "second 0: no minute mark"},
      {"msf", With(kMsf, 3, '2'), "second 3: DUT1 bits not in a row"},
      {"wwvb", With(kWwvb, 9, '0'), "second 9: no marker"},
      {"wwvb", With(kWwvb, 4, '1'), "second 4: 1 in an unused bit"},
      {"wwvb", With(kWwvb, 55, '1'), "leap-year bit 55 is wrong"},
      {"jjy", With(kJjy, 15, '1'), "PA1 (hour) parity"},
      {"jjy", With(kJjy, 59, '0'), "second 59: no marker"},
      // Saturday 2 January sent as a Friday: no century has that.
      {"msf", Replaced(kMsf, 36, "101"), "weekday 5 fits the date in no century"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.symbols);
    MinuteRead read;
    ReaderNamed(c.code)->read(c.symbols, read);
    std::string all;
    for (const std::string& f : read.faults) all += f + "; ";
    EXPECT_NE(all.find(c.fault), std::string::npos) << all;
  }
}

TEST(CodeReaders, TakeTheCenturyFromTheWeekday) {
  // 2127-01-02 is a Thursday (4): MSF's weekday bits 36-38 100, and 56B 0.
  MinuteRead read;
  kMsfReader.read(Replaced(Replaced(kMsf, 36, "100"), 56, "1"), read);
  EXPECT_TRUE(read.faults.empty()) << read.faults.front();
  EXPECT_EQ(IsoTime(read), "2127-01-02T12:02");
  // WWVB sends no weekday: 20yy, but for year 00 its leap-year bit tells
  // 2000 from 2100 (day 60 is 29 February or 1 March).
  MinuteRead wwvb;
  kWwvbReader.read(kWwvb, wwvb);
  EXPECT_EQ(wwvb.year, 2027);
  MinuteRead century;
  kWwvbReader.read("200000000200000000020000001102000000101200000000020000000002", century);
  EXPECT_TRUE(century.faults.empty()) << century.faults.front();
  EXPECT_EQ(IsoTime(century), "2100-03-01T00:00Z");
}

TEST(CodeReaders, DateChecksAgainstTheCalendar) {
  // 2027-02-29 does not exist: DCF77 day 29 (bits 36-41 = 1,0,0,1,0,1) in month 2.
  const std::string s = Replaced(Replaced(kDcf77, 36, "100101"), 45, "01000");
  MinuteRead read;
  kDcf77Reader.read(s, read);
  EXPECT_FALSE(read.time_known);
  EXPECT_EQ(IsoTime(read).substr(0, 4), "????");
}

TEST(CodeReaders, AreFoundByNameInAnyCase) {
  EXPECT_EQ(ReaderNamed("DCF77"), &kDcf77Reader);
  EXPECT_EQ(ReaderNamed("Jjy"), &kJjyReader);
  EXPECT_EQ(ReaderNamed("dcf7"), nullptr);
}

}  // namespace
}  // namespace minutemark::decode
