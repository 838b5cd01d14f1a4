/*
 * Checks the day-of-year and weekday arithmetic against a table of known dates, many at year ends
 * or just after February: 2000 is a leap year and 2100 is not, so 1 March is day 61 in 2028 but
 * day 60 in 2100.
 */
#include "encoder/calendar.h"

#include <gtest/gtest.h>

namespace minutemark {
namespace {

TEST(Calendar, DayOfYearAndWeekdayFromSunday) {
  struct Case {
    int year, month, day;
    int day_of_year, weekday;  // 0 = Sunday
  };
  const Case cases[] = {
      {1900, 1, 1, 1, 1},   {1969, 12, 31, 365, 3}, {1970, 1, 1, 1, 4},     {1970, 1, 4, 4, 0},
      {2000, 2, 29, 60, 2}, {2024, 12, 31, 366, 2}, {2025, 12, 31, 365, 3}, {2028, 3, 1, 61, 3},
      {2100, 3, 1, 60, 1},  {9999, 12, 31, 365, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayOfYear(c.year, c.month, c.day), c.day_of_year)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(WeekdayFromSunday(DayNumber(c.year, c.month, c.day)), c.weekday)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
}  // namespace minutemark
