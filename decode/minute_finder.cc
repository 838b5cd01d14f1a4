#include "decode/minute_finder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "decode/field_reading.h"

namespace minutemark::decode {
namespace {

constexpr int kLengthSlackMs = 50;  // a second further from 1000 ms than this is a fault
constexpr int kLeastReadable = 30;  // seconds of a minute before the first start, to count as one

bool MinuteApart(std::size_t a, std::size_t b) { return b - a >= 59 && b - a <= 61; }

// The candidates that begin minutes: where two are closer than a minute,
// the one a minute from a later candidate stays.
std::vector<std::size_t> ConfirmedStarts(const std::vector<std::size_t>& candidates) {
  std::vector<std::size_t> starts;
  auto followed = [&](std::size_t c) {  // the candidates are in order
    const auto later = std::lower_bound(candidates.begin(), candidates.end(), c + 59);
    return later != candidates.end() && MinuteApart(c, *later);
  };
  for (std::size_t c : candidates) {
    if (starts.empty() || c - starts.back() >= 59) {
      starts.push_back(c);
    } else if (!followed(starts.back()) && followed(c)) {
      starts.back() = c;
    }
  }
  return starts;
}

// The year a call-sign minute of JJY leaves out, from a minute near it.
void CompleteYears(std::vector<DecodedMinute>& minutes) {
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    MinuteRead& r = minutes[i].read;
    if (r.year >= 0 || !r.time_known) continue;
    int year = -1;
    for (std::size_t d = 1; d < minutes.size() && year < 0; ++d) {
      for (std::size_t j : {i - d, i + d}) {
        if (j < minutes.size() && minutes[j].read.year >= 0 && year < 0)
          year = minutes[j].read.year;
      }
    }
    SetYear(r, year);
  }
}

// Where no mark was found (every minute lost it to a fault), the minutes
// begin where their whole minutes read with the fewest faults.
std::size_t PhaseOfFewestFaults(const CodeReader& reader, const std::string& symbols) {
  std::size_t best = 0, best_faults = SIZE_MAX;
  for (std::size_t phase = 0; phase < 60; ++phase) {
    std::size_t faults = 0;
    for (std::size_t from = phase; from + 60 <= symbols.size(); from += 60) {
      MinuteRead read;
      reader.read(std::string_view(symbols).substr(from, 60), read);
      faults += read.faults.size();
    }
    if (faults < best_faults) best = phase, best_faults = faults;
  }
  return best;
}

}  // namespace

std::string ReductionText(const GridSecond& second) {
  if (second.reduced.empty()) return "no reduction";
  std::string text = "reduced";
  for (const Reduction& r : second.reduced) {
    text.append(" ")
        .append(std::to_string(r.start_ms))
        .append("-")
        .append(std::to_string(r.end_ms));
  }
  return text + " ms";
}

void SecondFaults(const CodeReader& reader, const GridSecond& second, char symbol, bool keyed,
                  int index, std::vector<std::string>& faults) {
  if (symbol == '?') {
    faults.push_back(AtSecond(
        index, "no " + std::string(reader.label) + " symbol (" + ReductionText(second) + ")"));
  }
  if (!second.cut_short && !keyed && std::abs(second.length_ms - 1000) > kLengthSlackMs) {
    faults.push_back(AtSecond(index, "lasts " + std::to_string(second.length_ms) + " ms"));
  }
}

Decoding DecodeWith(const LevelTrack& track, const CodeReader& reader) {
  Decoding d;
  d.reader = &reader;
  d.seconds = SecondsOf(track, reader.edge);
  for (const GridSecond& s : d.seconds) {
    d.symbols += reader.symbol(s);
    d.readable_seconds += d.symbols.back() != '?';
  }
  const std::size_t n = d.symbols.size();
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i <= n; ++i) {
    if (reader.begins_minute(d.symbols, i)) candidates.push_back(i);
  }
  std::vector<std::size_t> starts = ConfirmedStarts(candidates);
  if (starts.empty() && n >= 60) starts.push_back(PhaseOfFewestFaults(reader, d.symbols));
  if (starts.empty()) return d;

  std::vector<std::pair<std::size_t, std::size_t>> stretches;  // [from, to) of the symbols
  // Before the first start: the minute that ends there may be a leap
  // minute too, so its length is the one that reads with the fewest faults.
  // (Seconds of the idle carrier before the signal are no minute.)
  const auto readable = [&](std::size_t from, std::size_t length) {
    int read = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      read += d.symbols[i] != '?' && !d.seconds[i].reduced.empty();
    }
    return read >= kLeastReadable;
  };
  for (std::size_t end = starts.front(), first = 1; end >= 59; first = 0) {
    std::size_t best = 0, best_faults = SIZE_MAX;
    for (std::size_t length : {60, 61, 59}) {
      if (length > end || (!first && length != 60) || !readable(end - length, length)) continue;
      MinuteRead read;
      reader.read(std::string_view(d.symbols).substr(end - length, length), read);
      if (read.faults.size() < best_faults) best = length, best_faults = read.faults.size();
    }
    if (best == 0) break;
    stretches.insert(stretches.begin(), {end - best, end});
    end -= best;
  }
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    std::size_t from = starts[k];
    const std::size_t to = starts[k + 1];
    while (to - from > 61 + 30) {  // marks missing: minutes of 60 until the rest is one
      stretches.push_back({from, from + 60});
      from += 60;
    }
    stretches.push_back({from, to});
  }
  for (std::size_t from = starts.back(); from + 60 <= n; from += 60) {
    stretches.push_back({from, from + 60});
  }

  for (const auto& [from, to] : stretches) {
    DecodedMinute m;
    m.start_micros = d.seconds[std::min(from, n - 1)].start_micros;
    m.symbols = d.symbols.substr(from, to - from);
    std::vector<std::string> own;
    for (std::size_t i = from; i < to; ++i) {
      // A keyed second (JJY's call sign) has no one edge that begins it, so
      // neither it nor the second it follows has a length to judge.
      const bool keyed = d.symbols[i] == 'C' || (i + 1 < n && d.symbols[i + 1] == 'C');
      SecondFaults(reader, d.seconds[i], d.symbols[i], keyed, static_cast<int>(i - from), own);
    }
    m.first_second = from;
    reader.read(m.symbols, m.read);
    // What the code's reader says of a second without a symbol adds nothing.
    for (const std::string& fault : m.read.faults) {
      const bool unread = std::any_of(own.begin(), own.end(), [&](const std::string& o) {
        const std::size_t colon = o.find(':');
        return o.find("symbol") != std::string::npos &&
               fault.compare(0, colon + 1, o, 0, colon + 1) == 0;
      });
      if (!unread) own.push_back(fault);
    }
    m.read.faults = std::move(own);
    d.minutes.push_back(std::move(m));
  }
  CompleteYears(d.minutes);
  for (const DecodedMinute& m : d.minutes) d.ok_minutes += m.ok();
  return d;
}

}  // namespace minutemark::decode
