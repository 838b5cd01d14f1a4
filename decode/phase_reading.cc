#include "decode/phase_reading.h"

#include <cstdio>
#include <cstdlib>

#include "decode/carrier_phase.h"
#include "decode/field_reading.h"

namespace minutemark::decode {
namespace {

// Every symbol of each second, and whether their sign is open.
std::string SymbolsOf(const LevelTrack& track, Decoding& d, bool& sign_open) {
  std::string symbols;
  sign_open = false;
  if (track.has_phase) {
    // The symbol is held from the second's start: read it mid-second.
    for (const GridSecond& s : d.seconds) {
      symbols += PhaseAt(track, s.start_micros + 500'000) ? '1' : '0';
    }
    return symbols;
  }
  if (track.carrier.empty()) return symbols;
  CarrierPhaseReading r = ReadCarrierPhase(track.carrier, d.reader->keying, d.seconds);
  char note[120];
  if (r.symbols.empty()) {
    std::snprintf(note, sizeof note, "phase: no %s keying on the carrier", d.reader->label);
  } else if (d.reader->keying == PhaseKeying::kChips) {
    std::snprintf(note, sizeof note, "phase: chips read, deviation %.1f degrees, carrier %.2f Hz",
                  r.deviation, track.carrier_mixed_hz + r.offset_hz);
  } else {
    std::snprintf(note, sizeof note, "phase: inversions read, carrier %.2f Hz",
                  track.carrier_mixed_hz + r.offset_hz);
  }
  d.phase_note = note;
  sign_open = r.sign_open && d.reader->phase_sign;
  return std::move(r.symbols);
}

char Other(char symbol) { return symbol == '0' ? '1' : '0'; }

// A carrier recorded through an alias or a lower sideband is mirrored in
// frequency, so DCF77's steps read the other way: whether the phase of the
// recording fits the code's checks far better inverted.
bool FitsInverted(const CodeReader& reader, const std::vector<DecodedMinute>& minutes,
                  const std::vector<std::string>& phases) {
  std::size_t as_read = 0, inverted = 0;
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    std::string other = phases[i];
    for (char& c : other) c = c == '?' ? c : Other(c);
    MinuteRead a = minutes[i].read, b = minutes[i].read;
    a.faults.clear(), b.faults.clear();
    reader.check_phase(phases[i], minutes[i].symbols, a);
    reader.check_phase(other, minutes[i].symbols, b);
    as_read += a.faults.size();
    inverted += b.faults.size();
  }
  return as_read >= 10 && inverted * 4 < as_read;
}

}  // namespace

void ReadPhase(const LevelTrack& track, Decoding& d) {
  const CodeReader& reader = *d.reader;
  if (!reader.check_phase || d.seconds.empty()) return;
  bool sign_open = false;
  const std::string symbols = SymbolsOf(track, d, sign_open);
  if (symbols.empty()) return;
  std::vector<std::string> phases;
  std::vector<int> signs;
  for (const DecodedMinute& m : d.minutes) {
    phases.push_back(symbols.substr(m.first_second, m.symbols.size()));
    signs.push_back(sign_open ? reader.phase_sign(phases.back(), m.read) : 1);
  }
  // A minute that cannot tell takes the sign of the nearest that can.
  std::vector<int> told = signs;
  for (std::size_t i = 0; i < signs.size(); ++i) {
    for (std::size_t gap = 1; told[i] == 0 && gap < signs.size(); ++gap) {
      if (i >= gap && signs[i - gap] != 0) told[i] = signs[i - gap];
      if (told[i] == 0 && i + gap < signs.size()) told[i] = signs[i + gap];
    }
  }
  for (std::size_t i = 0; i < d.minutes.size(); ++i) {
    for (char& c : phases[i]) {
      if (c != '?' && told[i] <= 0) c = told[i] < 0 ? Other(c) : '?';
    }
  }
  if (!sign_open && !track.carrier.empty() && FitsInverted(reader, d.minutes, phases)) {
    for (std::string& phase : phases) {
      for (char& c : phase) c = c == '?' ? c : Other(c);
    }
    d.phase_note += ", read the other way round (the carrier mirrored in frequency)";
  }
  d.ok_minutes = 0;
  for (std::size_t i = 0; i < d.minutes.size(); ++i) {
    DecodedMinute& m = d.minutes[i];
    std::string& phase = phases[i];
    for (std::size_t s = 0; s < phase.size(); ++s) {
      // A second without its amplitude symbol is said once, already.
      if (phase[s] == '?' && m.symbols[s] != '?') {
        m.read.faults.push_back(AtSecond(static_cast<int>(s), "phase not read"));
      }
    }
    reader.check_phase(phase, m.symbols, m.read);
    m.read.fields.push_back({"phase", std::move(phase)});
    d.ok_minutes += m.ok();
  }
}

}  // namespace minutemark::decode
