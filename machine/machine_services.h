// Everything the core (encoder and control) needs of the machine it runs on.
// Each platform (the Linux terminal, the simulated machine of the tests, MS-DOS)
// realises this one interface; the core calls nothing else.
#pragma once

#include <cstdint>

#include "machine/text.h"
#include "machine/time_facts.h"

namespace minutemark {

using CommandText = FixedText<127>;  // a DOS command tail holds at most 127 bytes
using DateString = FixedText<10>;    // MM-DD-YYYY
using TimeString = FixedText<8>;     // HH:MM:SS
using KeyText = FixedText<2>;        // empty, one character, or 0 and a scan code

constexpr char kEscapeKey = 27;

// A moment on the machine's monotonic count, in microseconds.
using MonotonicMicros = std::int64_t;
constexpr MonotonicMicros kNoDeadline = INT64_MAX;

// What follows a written text.
enum class Ending {
  kEndOfLine,      // cursor to column 1 of the next row
  kNextPrintZone,  // blanks up to the next column 14k+1, at least one
  kNone,
};

// The time facts (zone, leap seconds, DUT1) are part of it: see time_facts.h.
class MachineServices : public TimeFacts {
 public:
  // The word after the program name: leading blanks skipped, a-z raised to
  // capitals, trailing blanks kept; empty when there is none.
  virtual CommandText CommandWord() = 0;

  // The clock, read afresh by every call. DateText and TimeText name the same
  // moment rounded to the nearest second (hundredths of 50 or more count as the
  // next second), so both change when the clock passes the half second, once
  // per second, also across midnight (the time never reads 24:00:00). During
  // a leap second the time reads 23:59:60 UTC in the local zone (00:59:60 CET).
  virtual DateString DateText() = 0;
  virtual TimeString TimeText() = 0;
  // The monotonic count on which every edge is scheduled: microseconds that
  // only count. No zone change, midnight, leap second, smear or setting of
  // the clock moves it; only the difference of two readings means anything.
  virtual MonotonicMicros MonotonicNow() = 0;
  // The moment on that count at which the clock texts will next turn to
  // another second, as the clock runs now: its next half second, or sooner
  // where the machine knows its clock may jump then. A clock set meanwhile
  // turns them at another moment, which a caller sees in the texts.
  virtual MonotonicMicros NextSecondTurn() = 0;

  // Takes a waiting key, if any. Waits no later than `wake_by` (kNoDeadline:
  // no limit of the caller's) and a realisation may return sooner: when a
  // key comes, or when a clock reading taken since the last poll may change.
  virtual KeyText KeyPoll(MonotonicMicros wake_by) = 0;

  // Screen of 25 rows by 80 columns, rows and columns counted from 1.
  // False when nothing shows it, for the whole run (a run that only logs):
  // a caller may leave out what it writes only to be seen.
  virtual bool ScreenShown() { return true; }
  virtual void ClearScreen() = 0;
  virtual void MoveCursor(int row, int column) = 0;
  // Writes at the cursor and advances it; the rest of the row stays as it was.
  virtual void WriteText(TextView text, Ending ending) = 0;
  // A blank (or "-" when negative), the decimal digits, one trailing blank.
  // Through WriteText, so that a program that never writes a number links
  // none of this.
  void WriteNumber(std::int16_t value, Ending ending);

  // Sets the data lines D0..D7 of the port whose data register is at address.
  virtual void PortWrite(std::uint16_t address, std::uint8_t byte) = 0;
  // A second of a code that keys the carrier's phase begins now, keying `bit`:
  // told at its start, beside the port write of its first edge, so that the
  // outputs that make the carrier time the phase on the same instants. The
  // others, and machines without such outputs, ignore it.
  virtual void PhaseSecond(bool /*bit*/) {}

  // Ends the program at once with exit status 0; screen and port stay as they are.
  [[noreturn]] virtual void EndProgram() = 0;

 protected:
  ~MachineServices() = default;
};

}  // namespace minutemark
