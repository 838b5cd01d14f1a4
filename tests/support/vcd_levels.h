// Reads a trace of the program back as a receiver would see the carrier:
// each change between full, reduced and no carrier, on the program's clock,
// from the `pulse` wire (1 while reduced or off) and D2 (high while off).
// Written apart from the trace writer: it knows only the VCD text and the
// origin the header states.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace minutemark::testing {

enum class TracedLevel { kFull, kReduced, kOff };

struct LevelChange {
  std::int64_t micros;  // on the program's clock, since the Unix epoch
  TracedLevel level;    // from here on
  friend bool operator==(const LevelChange&, const LevelChange&) = default;
};

struct TracedRun {
  std::string problem;             // empty when the file read as a trace of the program
  std::int64_t origin_micros = 0;  // time 0 of the trace on the program's clock
  std::vector<LevelChange> changes;
};

// Appends a change unless the level stays; a change at the same time as the
// last one replaces it.
inline void AddChange(std::vector<LevelChange>& changes, const LevelChange& change) {
  if (!changes.empty() && changes.back().micros == change.micros) changes.pop_back();
  const TracedLevel before = changes.empty() ? TracedLevel::kFull : changes.back().level;
  if (change.level != before) changes.push_back(change);
}

// The wires are found by name in the $var lines, not by the writer's ids.
inline TracedRun ReadTraceLevels(const std::string& path) {
  TracedRun run;
  std::ifstream in(path);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  const std::string epoch_tail = " us after the Unix epoch";
  const std::size_t epoch_at = text.find(epoch_tail);
  if (!in || epoch_at == std::string::npos || epoch_at == 0) {
    run.problem = "no trace with a stated origin in " + path;
    return run;
  }
  const std::size_t digits = text.find_last_not_of("0123456789", epoch_at - 1) + 1;
  // Appended, not "0" + ...: GCC 12 at -O3 warns (-Wrestrict) on that form.
  std::string origin_text = "0";
  origin_text += text.substr(digits, epoch_at - digits);
  const std::int64_t origin = std::stoll(origin_text);
  run.origin_micros = origin;

  std::istringstream lines(text);
  std::string line, pulse_id, d2_id;
  std::int64_t now = 0;
  bool pulse = false, d2 = false, definitions = true;
  while (std::getline(lines, line)) {
    if (definitions) {
      std::istringstream words(line);
      std::string var, wire, width, id, name;
      if (words >> var >> wire >> width >> id >> name && var == "$var") {
        if (name == "pulse") pulse_id = id;
        if (name == "D2") d2_id = id;
      }
      definitions = line.find("$enddefinitions") == std::string::npos;
      continue;
    }
    if (line.empty() || line[0] == '$') continue;
    if (line[0] == '#') {
      now = std::stoll(line.substr(1));
      continue;
    }
    const std::string id = line.substr(1);
    if (id == pulse_id) pulse = line[0] == '1';
    if (id == d2_id) d2 = line[0] == '1';
    const TracedLevel level = !pulse ? TracedLevel::kFull
                              : d2   ? TracedLevel::kOff
                                     : TracedLevel::kReduced;
    AddChange(run.changes, {origin + now, level});
  }
  if (pulse_id.empty() || d2_id.empty()) run.problem = "no pulse or D2 wire in " + path;
  return run;
}

}  // namespace minutemark::testing
