/*
 * Measures a run against both the program's clock and wall time, and keeps the result as one line
 * of text on a terminal. Drawing, or logging a minute when the inner console shows no screen,
 * leads to a renewal, which prints only if the measurement gave new text. The length last printed
 * is remembered, so that a shorter line or the final erasure covers it.
 */
#include "platform/linux/run_progress.h"

#include <algorithm>

#include "machine/local_time.h"
#include "platform/linux/local_clock.h"

namespace minutemark {
namespace {

constexpr std::int64_t kSecond = 1'000'000;

// The first minute mark after `micros`: its pulse goes out as the clock
// passes 59.5 s, when the rounded time turns to second 00.
std::int64_t NextMinuteMark(std::int64_t micros) {
  const std::int64_t minute = 60 * kSecond;
  // A reading exactly on a mark moves to the next one: at 59.5 s the quotient is 0, so the result
  // is 119.5 s.
  return (FloorDiv(micros - 59 * kSecond - kSecond / 2, minute) + 1) * minute + 59 * kSecond +
         kSecond / 2;
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

std::string DateReached(std::int64_t micros) {
  const LocalDateTime t = LocalDateTimeAt(micros);
  std::string year = std::to_string(t.year);
  year.insert(0, 4 - std::min<std::size_t>(4, year.size()), '0');
  return year + '-' + TwoDigits(t.month) + '-' + TwoDigits(t.day) + ' ' + TwoDigits(t.hour) + ':' +
         TwoDigits(t.minute);
}

}  // namespace

std::string DurationText(std::int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  const std::string minutes_seconds = TwoDigits(static_cast<int>(seconds / 60 % 60)) + ':' +
                                      TwoDigits(static_cast<int>(seconds % 60));
  // Drops the padded minutes: 245 s makes "04:05", of which ":05" follows the plain 4.
  if (seconds < 3600) return std::to_string(seconds / 60) + minutes_seconds.substr(2);
  return std::to_string(seconds / 3600) + ':' + minutes_seconds;
}

RunProgress::RunProgress(ProgramClock& clock, int minutes, WallClock wall)
    : clock_(clock),
      wall_(std::move(wall)),
      start_(clock_.NowMicros()),
      end_(NextMinuteMark(start_) + minutes * 60 * kSecond),
      wall_start_(wall_()),
      renewed_at_(wall_start_) {}

bool RunProgress::Update() {
  const std::int64_t wall = wall_();
  // The speed below divides by the wall time passed, so an update at the starting instant is
  // refused even when the renewal interval is 0.
  if (wall - renewed_at_ < renewal_ || wall == wall_start_) return false;
  renewed_at_ = wall;
  const std::int64_t now = clock_.NowMicros();
  // A clock set back before the start counts as 0, one past the end as the whole run.
  const std::int64_t done = std::clamp<std::int64_t>(now - start_, 0, end_ - start_);
  // Seconds of signal per second of wall time.
  const double speed = static_cast<double>(done) / static_cast<double>(wall - wall_start_);
  const int percent = static_cast<int>(100 * done / (end_ - start_));
  text_ = DateReached(now) + "  " + std::to_string(percent) + " %  " +
          std::to_string(static_cast<std::int64_t>(speed / 60 + 0.5)) + " min/s";
  // With nothing done yet the speed is 0 and cannot divide what is left.
  if (speed > 0) {
    const double left = static_cast<double>(end_ - start_ - done) / speed / kSecond;
    text_ += "  " + DurationText(static_cast<std::int64_t>(left + 0.5)) + " left";
  }
  return true;
}

void ProgressLine::Draw(const TextScreen& screen) {
  inner_.Draw(screen);
  Renew();
}

void ProgressLine::LogMinute(const std::string& line) {
  inner_.LogMinute(line);
  if (!inner_.ShowsScreen()) Renew();
}

void ProgressLine::Renew() {
  if (!progress_.Update()) return;
  const std::string& text = progress_.text();
  // Blanks over what is left of a longer line; the cursor back at its
  // start, so that any line written meanwhile begins where it should.
  std::string line(1, '\r');
  // After a line of 40 characters, a text of 37 gets 3 blanks.
  line.append(text).append(shown_ > text.size() ? shown_ - text.size() : 0, ' ').push_back('\r');
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
  shown_ = text.size();
}

ProgressLine::~ProgressLine() {
  if (shown_ == 0) return;
  // Two longer than the line, for the carriage returns at both ends.
  std::string blank(shown_ + 2, ' ');
  blank.front() = blank.back() = '\r';
  std::fputs(blank.c_str(), out_);
  std::fflush(out_);
}

}  // namespace minutemark
