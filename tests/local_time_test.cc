#include "machine/local_time.h"

#include <gtest/gtest.h>

namespace minutemark {
namespace {

float CounterAt(int second_of_day, int hundredths) {
  LocalDateTime t;
  t.hour = second_of_day / 3600;
  t.minute = second_of_day / 60 % 60;
  t.second = second_of_day % 60;
  t.hundredths = hundredths;
  return SecondsCounterOf(t);
}

// Hundredths from a pulse start at the half second to the first counter
// reading that ends the pulse by the minute cycle's rule: counter minus start,
// in single precision, no longer below the length.
int PulseHundredths(int second_of_day, float length) {
  const float start = CounterAt(second_of_day, 50);
  for (int n = 1; n < 50; ++n) {
    if (!(CounterAt(second_of_day, 50 + n) - start < length)) return n;
  }
  return -1;
}

TEST(SecondsCounter, PulsesEndOnTheirHundredthAtEverySecondOfTheDay) {
  int wrong = 0;
  int first_wrong = -1;
  for (int s = 0; s < 86'400; ++s) {
    if (PulseHundredths(s, 1.0f / 10) == 10 && PulseHundredths(s, 2.0f / 10) == 20) continue;
    if (wrong++ == 0) first_wrong = s;
  }
  EXPECT_EQ(wrong, 0) << "first at second " << first_wrong << " of the day";
}

}  // namespace
}  // namespace minutemark
