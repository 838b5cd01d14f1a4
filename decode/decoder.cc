/*
 * Chooses the code and polarity that read a recording best, and writes the minutes found as report
 * lines. Each candidate is decoded in full and scored, and the best so far is kept. The carrier's
 * phase is read once, for the winner.
 */
#include "decode/decoder.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "decode/phase_reading.h"

namespace minutemark::decode {
namespace {

// How well a reading went: minutes read whole, then a carrier of the code,
// then minutes found at all, then the fewest faults a minute.
std::tuple<int, bool, bool, double> Score(const Decoding& d, int carrier_hz) {
  std::size_t faults = 0;
  for (const DecodedMinute& m : d.minutes) faults += m.read.faults.size();
  const double per_minute =
      d.minutes.empty() ? 0 : static_cast<double>(faults) / static_cast<double>(d.minutes.size());
  // Tuples compare from the left, so a later entry counts only on a tie. Faults are negated to
  // make fewer the greater: 6 in 3 minutes give -2, which beats -2.5.
  return {d.ok_minutes, CarrierFits(*d.reader, carrier_hz), !d.minutes.empty(), -per_minute};
}

}  // namespace

bool CarrierFits(const CodeReader& reader, int carrier_hz) {
  static const struct {
    const char* name;
    int hz[4];
  } kCarriers[] = {{"dcf77", {77500, 15500, 0, 0}},
                   {"msf", {60000, 20000, 0, 0}},
                   {"wwvb", {60000, 20000, 0, 0}},
                   {"jjy", {40000, 13330, 60000, 20000}}};
  for (const auto& c : kCarriers) {
    if (std::string(c.name) != reader.name) continue;
    for (int hz : c.hz) {
      // Within 2 %: 77500 takes 75950 to 79050. The zeros only fill the rows and are skipped, or a
      // carrier_hz of 0 would match them.
      if (hz != 0 && std::abs(hz - carrier_hz) <= hz / 50) return true;
    }
  }
  return false;
}

Decoding Decode(const LevelTrack& track, const CodeReader* only) {
  Decoding best;
  bool have = false;
  const LevelTrack inverted = track.polarity_known ? LevelTrack() : Inverted(track);
  for (const CodeReader* reader : CodeReaders()) {
    if (only && reader != only) continue;
    for (int way = 0; way < (track.polarity_known ? 1 : 2); ++way) {
      Decoding d = DecodeWith(way == 0 ? track : inverted, *reader);
      d.inverted = way == 1;
      // Score dereferences the reader, so `best` is scored only once it holds a reading. A tie
      // keeps the earlier one, the track as recorded before its inverse.
      if (!have || Score(d, track.carrier_hz) > Score(best, track.carrier_hz)) {
        best = std::move(d);
        have = true;
      }
    }
  }
  // Comes after the choice, so that what the phase adds cannot sway the scores.
  ReadPhase(track, best);
  return best;
}

std::string IsoTime(const MinuteRead& r) {
  if (!r.time_known || r.year < 0) return "\?\?\?\?-\?\?-\?\?T\?\?:\?\?";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d%s", r.year, r.month, r.day, r.hour,
                r.minute, r.utc ? "Z" : "");
  return text;
}

std::string MinuteLine(const CodeReader& reader, const DecodedMinute& minute) {
  char at[40];
  std::snprintf(at, sizeof at, "%.3f", static_cast<double>(minute.start_micros) / 1e6);
  std::string line = IsoTime(minute.read) + " " + reader.label + " at=" + at;
  for (const NamedField& f : minute.read.fields) line += " " + f.name + "=" + f.value;
  if (minute.read.leap_second) line += " leap_second=1";
  if (minute.ok()) return line + " ok";
  line += " BAD:";
  for (std::size_t i = 0; i < minute.read.faults.size(); ++i) {
    line += (i == 0 ? " " : "; ") + minute.read.faults[i];
  }
  return line;
}

}  // namespace minutemark::decode
