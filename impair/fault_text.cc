#include "impair/fault_text.h"

#include <charconv>
#include <optional>
#include <string>

#include "encoder/time_code.h"

namespace minutemark {
namespace {

constexpr int kLastSecond = 60;  // a minute with a leap second has 61
constexpr int kMaxJitterMs = 500;
constexpr int kMaxStretchMs = 999;
constexpr int kMaxOutageSeconds = 86400;
constexpr double kLowestSnrDb = -20;
constexpr double kHighestSnrDb = 80;
constexpr double kDeepestFadeDb = 60;

// The most parity bits of any code; which of them a code has is checked
// once the code is known.
constexpr int MostParities() {
  int most = 0;
  for (const CodeSeconds* code : kCodeSeconds)
    most = code->parity_count > most ? code->parity_count : most;
  return most;
}
constexpr int kMostParities = MostParities();

struct FaultName {
  const char* name;
  FaultKind kind;
};
constexpr FaultName kFaults[] = {
    {"flip", FaultKind::kFlip},          {"phase-flip", FaultKind::kPhaseFlip},
    {"parity", FaultKind::kParity},      {"drop", FaultKind::kDrop},
    {"drop-mark", FaultKind::kDropMark}, {"jitter", FaultKind::kJitter},
    {"stretch", FaultKind::kStretch},    {"noise", FaultKind::kNoise},
    {"fade", FaultKind::kFade},          {"outage", FaultKind::kOutage},
};

std::optional<int> WholeNumber(const std::string& text, int lowest, int highest) {
  int value = 0;
  const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(first, end, value);
  if (first == end || error != std::errc() || stop != end || value < lowest || value > highest) {
    return {};
  }
  return value;
}

std::optional<double> Decibels(const std::string& text, double lowest, double highest) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !(value >= lowest) ||
      !(value <= highest)) {
    return {};
  }
  return value;
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t found = text.find(at, from);
    parts.push_back(text.substr(from, found - from));
    if (found == std::string::npos) return parts;
    from = found + 1;
  }
}

// Each parser below returns "" or what is wrong with its part.
std::string ParseSeconds(const std::string& value, bool bit_b_allowed, ImpairSpec& asked) {
  for (std::string part : Split(value, ',')) {
    const std::string given = part;
    SecondRef ref;
    if (bit_b_allowed && (part.ends_with('B') || part.ends_with('A'))) {
      ref.b = part.back() == 'B';
      part.pop_back();
    }
    const auto second = WholeNumber(part, 0, kLastSecond);
    if (!second || part.starts_with('+')) {
      return "second '" + given + "' is not one of 0-60" +
             (bit_b_allowed ? " (MSF's bits: 17A, 54B)" : "");
    }
    ref.second = *second;
    asked.seconds.push_back(ref);
  }
  return "";
}

std::string ParseValue(const std::string& name, const std::string& value, bool given,
                       ImpairSpec& asked) {
  auto number = [&](int lowest, int highest, const char* what) -> std::string {
    const auto n = WholeNumber(value, lowest, highest);
    if (!n || (lowest < 0 && *n == 0)) {
      return name + " '" + value + "' is not " + what;
    }
    asked.amount = *n;
    return "";
  };
  auto decibels = [&](double lowest, double highest, const char* what) -> std::string {
    const auto db = Decibels(value, lowest, highest);
    if (!db) return name + " '" + value + "' is not " + what;
    asked.decibels = *db;
    return "";
  };
  const bool needs_value = asked.kind != FaultKind::kParity && asked.kind != FaultKind::kDropMark;
  if (needs_value && !given) return name + " needs a value: " + name + ":...";
  switch (asked.kind) {
    case FaultKind::kFlip:
      return ParseSeconds(value, true, asked);
    case FaultKind::kPhaseFlip:
    case FaultKind::kDrop:
      return ParseSeconds(value, false, asked);
    case FaultKind::kParity:
      asked.amount = 1;
      if (!given) return "";
      return number(1, kMostParities,
                    ("a parity of the code, 1-" + std::to_string(kMostParities)).c_str());
    case FaultKind::kDropMark:
      return given ? "drop-mark takes no value" : "";
    case FaultKind::kJitter:
      return number(1, kMaxJitterMs, "a whole number of ms, 1-500");
    case FaultKind::kStretch:
      return number(-kMaxStretchMs, kMaxStretchMs, "a whole number of ms, -999-999, not 0");
    case FaultKind::kNoise:
      return decibels(kLowestSnrDb, kHighestSnrDb, "a signal-to-noise ratio in dB, -20-80");
    case FaultKind::kFade:
      return decibels(0.1, kDeepestFadeDb, "a depth in dB, 0.1-60");
    case FaultKind::kOutage: {
      std::string seconds = value;
      if (seconds.ends_with(":off")) {
        asked.carrier_off = true;
        seconds.resize(seconds.size() - 4);
      }
      const auto n = WholeNumber(seconds, 1, kMaxOutageSeconds);
      if (!n) return "outage '" + value + "' is not a whole number of seconds 1-86400 [:off]";
      asked.amount = *n;
      return "";
    }
  }
  return "";
}

std::string ParseMinutes(const std::string& list, ImpairSpec& asked) {
  for (const std::string& item : Split(list, ',')) {
    const std::string wrong = "minute '" + item + "' is not N, A-B, A- or A/N (minutes from 1)";
    const std::size_t mark = item.find_first_of("-/");
    MinuteRange range;
    const auto first = WholeNumber(item.substr(0, mark), 1, 1'000'000'000);
    if (!first || item.starts_with('+')) return wrong;
    range.first = *first;
    range.last = *first;
    if (mark != std::string::npos) {
      const std::string rest = item.substr(mark + 1);
      const auto n = WholeNumber(rest, 1, 1'000'000'000);
      if (item[mark] == '/') {
        if (!n || rest.starts_with('+')) return wrong;
        range.last = 0;
        range.step = *n;
      } else if (rest.empty()) {
        range.last = 0;
      } else {
        if (!n || rest.starts_with('+') || *n < range.first) return wrong;
        range.last = *n;
      }
    }
    asked.minutes.push_back(range);
  }
  return "";
}

}  // namespace

bool ImpairSpec::AppliesTo(int minute) const {
  if (minutes.empty()) return true;
  for (const MinuteRange& r : minutes) {
    if (minute >= r.first && (r.last == 0 || minute <= r.last) &&
        (minute - r.first) % r.step == 0) {
      return true;
    }
  }
  return false;
}

ParsedImpair ParseImpairSpec(const std::string& text) {
  ParsedImpair parsed;
  ImpairSpec& asked = parsed.asked;
  asked.text = text;
  auto fail = [&](const std::string& what) {
    parsed.error = "--impair '" + text + "': " + what;
    return parsed;
  };
  const std::size_t at = text.find('@');
  const std::string fault = text.substr(0, at);
  const std::size_t colon = fault.find(':');
  const std::string name = fault.substr(0, colon);
  const FaultName* known = nullptr;
  for (const FaultName& f : kFaults) {
    if (name == f.name) known = &f;
  }
  if (known == nullptr) {
    return fail("unknown fault '" + name +
                "' (flip, phase-flip, parity, drop, drop-mark, jitter, stretch, noise, "
                "fade, outage)");
  }
  asked.kind = known->kind;
  const bool given = colon != std::string::npos;
  std::string error = ParseValue(name, given ? fault.substr(colon + 1) : "", given, asked);
  if (error.empty() && at != std::string::npos) error = ParseMinutes(text.substr(at + 1), asked);
  if (!error.empty()) return fail(error);
  return parsed;
}

std::span<const FaultUsage> FaultUsages() {
  static constexpr FaultUsage kUsages[] = {
      {"flip:S[,S...]", "the other symbol in second S, a wrong bit (MSF: 17A, 54B)"},
      {"phase-flip:S[,S...]",
       "the other phase symbol in second S (WWVB, DCF77), the amplitude as it is"},
      {"parity[:N]", "the code's Nth parity bit wrong (default 1)"},
      {"drop:S[,S...]", "no reduction in second S"},
      {"drop-mark", "a 0 in the minute mark, so that the minute cannot be found"},
      {"jitter:MS", "every edge moved at random by up to MS either way"},
      {"stretch:MS", "every reduction lengthened by MS, or shortened by -MS"},
      {"noise:SNR_DB", "white noise SNR_DB below the full carrier (audio and wav)"},
      {"fade:DEPTH_DB", "the carrier fading by DEPTH_DB and back twice a minute (audio and wav)"},
      {"outage:SECONDS[:off]", "the carrier reduced (or off) for SECONDS from the minute's start"},
  };
  return kUsages;
}

}  // namespace minutemark
