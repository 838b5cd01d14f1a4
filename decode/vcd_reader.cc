/*
 * Reads a VCD trace in two passes over one stream: the header up to $enddefinitions gives the tick
 * length and the names behind the ids, then the value changes are turned into a track. The passes
 * cannot be swapped, since a change carries only an id and a time only a count of ticks. Times are
 * kept in whole microseconds. The changes of the chosen wire are kept alternating, so that each
 * one flips the level before it, starting from starts_reduced.
 */
#include "decode/vcd_reader.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace minutemark::decode {
namespace {

// The tokens up to the next `$end`, which is taken too.
std::vector<std::string> UntilEnd(std::istream& in) {
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) {
    if (token == "$end") return tokens;
    tokens.push_back(token);
  }
  throw UnreadableRecording("a VCD section has no $end");
}

// The length of one tick in picoseconds: "1 us", "10ns", "100 ps".
std::int64_t PicosPerTick(const std::vector<std::string>& words) {
  // The number and its unit may come as one word or two, so they are joined first: "10 ns" and
  // "10ns" both give 10 * 1,000 = 10,000 ps.
  std::string text;
  for (const std::string& w : words) text += w;
  char* unit = nullptr;
  const long count = std::strtol(text.c_str(), &unit, 10);
  static const std::map<std::string, std::int64_t> kUnits = {{"s", 1'000'000'000'000},
                                                             {"ms", 1'000'000'000},
                                                             {"us", 1'000'000},
                                                             {"ns", 1'000},
                                                             {"ps", 1},
                                                             {"fs", 0}};
  const auto found = kUnits.find(unit ? unit : "");
  // Femtoseconds stand in the table as 0 and are refused here, as a tick below one picosecond has
  // no whole count.
  if ((count != 1 && count != 10 && count != 100) || found == kUnits.end() || found->second == 0) {
    throw UnreadableRecording("unsupported VCD timescale '" + text + "'");
  }
  return count * found->second;
}

}  // namespace

LevelTrack ReadVcd(std::istream& in, const std::string& wire) {
  std::int64_t picos_per_tick = 1'000'000;  // VCD's default is 1 s, but no tool omits it
  std::map<std::string, std::string> ids;   // id -> wire name
  std::string token;
  bool definitions_ended = false;
  while (!definitions_ended && in >> token) {
    if (token == "$timescale") {
      picos_per_tick = PicosPerTick(UntilEnd(in));
    } else if (token == "$var") {
      const std::vector<std::string> v = UntilEnd(in);
      // The words are type, width, id and name: "wire 1 ! pulse" files "pulse" under "!".
      if (v.size() >= 4) ids[v[2]] = v[3];
    } else if (token == "$enddefinitions") {
      UntilEnd(in);
      definitions_ended = true;
    } else if (!token.empty() && token[0] == '$') {
      UntilEnd(in);
    } else {
      throw UnreadableRecording("not a VCD file (no $enddefinitions before '" +
                                token.substr(0, 20) + "')");
    }
  }
  if (!definitions_ended) throw UnreadableRecording("not a VCD file (no $enddefinitions)");
  std::string id, phase_id;
  std::string names;
  for (const auto& [key, name] : ids) {
    // If several ids bear the name, the first in the map's sorted order is taken, not the first
    // declared.
    if (name == wire && id.empty()) id = key;
    if (name == "phase" && wire != "phase" && phase_id.empty()) phase_id = key;
    names += (names.empty() ? "" : ", ") + name;
  }
  if (id.empty()) {
    throw UnreadableRecording("the trace has no wire '" + wire + "' (it has: " + names + ")");
  }

  LevelTrack track;
  track.polarity_known = wire == "pulse";
  track.description = "VCD, wire " + wire;
  track.has_phase = !phase_id.empty();
  // The product is taken in 128 bits, since at 1 s a tick some 9.3 million ticks would already
  // overflow 64. Dividing last keeps fine ticks exact: 1,500 ticks of 10 ns are 15 us.
  auto micros_of = [&](std::int64_t ticks) {
    return static_cast<std::int64_t>(static_cast<__int128>(ticks) * picos_per_tick / 1'000'000);
  };
  std::int64_t now = 0;
  bool seen = false, level = false;
  while (in >> token) {
    if (token[0] == '#') {
      char* end = nullptr;
      const long long ticks = std::strtoll(token.c_str() + 1, &end, 10);
      if (*end != '\0' || ticks < 0) throw UnreadableRecording("bad VCD time '" + token + "'");
      now = micros_of(ticks);
      // Each time moves the end, even one without a change after it, so the stretch after the last
      // edge counts too.
      track.end_micros = std::max(track.end_micros, now);
    } else if (token == "$comment") {
      // A comment's words could pass for values or times. Other keywords, such as $dumpvars and
      // its $end, match no branch, so the values between them are read.
      UntilEnd(in);
    } else if (token[0] == 'b' || token[0] == 'B' || token[0] == 'r' || token[0] == 'R') {
      in >> token;  // a vector's or a real's id: not a wire of one bit
    } else if (token[0] == '0' || token[0] == '1' || token[0] == 'x' || token[0] == 'z' ||
               token[0] == 'X' || token[0] == 'Z') {
      const bool value = token[0] == '1';  // x and z read as 0, as the viewers draw them
      if (!phase_id.empty() && token.compare(1, std::string::npos, phase_id) == 0) {
        // The last phase value at one time holds. Unlike the level's changes, a repeated value at
        // a later time is kept.
        if (!track.phase.empty() && track.phase.back().micros == now) track.phase.pop_back();
        track.phase.push_back({now, value});
        continue;
      }
      if (token.compare(1, std::string::npos, id) != 0) continue;
      if (!seen) {
        seen = true;
        // A wire first given after time 0 stood at 0 until then.
        level = now == 0 && value;
        track.starts_reduced = level;
      }
      if (value == level) continue;
      level = value;
      if (!track.changes.empty() && track.changes.back().micros == now) {
        track.changes.pop_back();  // two values at one time: the last holds
        // With the earlier entry gone, the value may equal the level before it. A wire at 0 that
        // goes to 1 and back to 0 at one time thus leaves no change.
        if (track.changes.empty() ? track.starts_reduced == value
                                  : track.changes.back().reduced == value)
          continue;
      }
      track.changes.push_back({now, value});
    }
  }
  return track;
}

}  // namespace minutemark::decode
