/*
 * Settles which time zone a run uses and makes the C library follow it. ChooseZone picks and names
 * the zone; unless it is the machine's own, ZoneExists looks for a zone file and, failing that,
 * has RuleReader check the text as a POSIX rule. ApplyZone and ZoneNotice both work from the
 * resulting ZoneChoice. ApplyZone does not look at `error`, so a caller has to test that first.
 */
#include "app/zone_choice.h"

#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace minutemark {
namespace {

constexpr char kZoneFolder[] = "/usr/share/zoneinfo";
constexpr char kMachineZone[] = "/etc/localtime";
constexpr char kListNames[] = "timedatectl list-timezones lists the names";

// Reads a POSIX rule from its front; each step advances `at` or fails.
class RuleReader {
 public:
  explicit RuleReader(const std::string& text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  // Three or more letters, or <...> of letters, digits and signs.
  bool Name() {
    if (Take('<')) {
      const std::size_t from = at_;
      while (at_ < text_.size() && (std::isalnum(Byte()) || text_[at_] == '+' || Byte() == '-')) {
        ++at_;
      }
      // The length is taken before Take moves past the bracket, so "<+03>" counts three characters
      // and passes, while "<-3>" counts two and fails.
      return at_ - from >= 3 && Take('>');
    }
    const std::size_t from = at_;
    while (at_ < text_.size() && std::isalpha(Byte())) ++at_;
    return at_ - from >= 3;
  }
  // [+-]hh[:mm[:ss]], the hours up to `most_hours`.
  bool Offset(int most_hours) {
    // At most one sign is taken: in "+-1" the minus is left over and Number fails on it.
    if (!Take('+')) Take('-');
    int hours = 0;
    if (!Number(1, 3, hours) || hours > most_hours) return false;
    for (int part = 0; part < 2 && Take(':'); ++part) {
      int value = 0;
      if (!Number(2, 2, value) || value > 59) return false;
    }
    return true;
  }
  // Jn (1-365), n (0-365) or Mm.w.d, then an optional /time.
  bool Date() {
    int value = 0;
    if (Take('M')) {
      int week = 0, day = 0;
      // `day` needs no lower check, since Number reads digits only and 0 is a valid day.
      if (!Number(1, 2, value) || value < 1 || value > 12 || !Take('.') || !Number(1, 1, week) ||
          week < 1 || week > 5 || !Take('.') || !Number(1, 1, day) || day > 6) {
        return false;
      }
    } else {
      const bool julian = Take('J');
      if (!Number(1, 3, value) || value > 365 || (julian && value < 1)) return false;
    }
    return !Take('/') || Offset(167);
  }

 private:
  // The cast matters: the <cctype> functions are undefined for negative char values.
  int Byte() const { return static_cast<unsigned char>(text_[at_]); }
  // Stops after `most` digits and leaves further ones for the next step to reject. With at most
  // three digits, `value` cannot overflow. A failure does not move `at_` back, so callers give up
  // at once.
  bool Number(std::size_t least, std::size_t most, int& value) {
    const std::size_t from = at_;
    value = 0;
    while (at_ < text_.size() && at_ - from < most && std::isdigit(Byte())) {
      value = value * 10 + (text_[at_++] - '0');
    }
    return at_ - from >= least;
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

bool IsZoneFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  return file.read(magic, sizeof magic) && std::string(magic, 4) == "TZif";
}

// The machine's zone by the name of the file /etc/localtime links to.
std::string MachineZoneName() {
  char target[512];
  const ssize_t length = readlink(kMachineZone, target, sizeof target - 1);
  // Zero or less means there is no link to read. Otherwise the length bounds the string, because
  // readlink writes no terminator.
  if (length <= 0) return "the machine's zone";
  const std::string path(target, static_cast<std::size_t>(length));
  const std::size_t folder = path.find("zoneinfo/");
  // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Dublin" gives "Europe/Dublin".
  return folder == std::string::npos ? path : path.substr(folder + 9);
}

}  // namespace

bool IsPosixZoneRule(const std::string& rule) {
  RuleReader r(rule);
  if (!r.Name() || !r.Offset(24)) return false;
  if (r.AtEnd()) return true;
  if (!r.Name()) return false;
  // Past the summer name comes either a comma, taken here, or an explicit summer offset:
  // "CET-1CEST,M3.5.0,M10.5.0/3" skips this block, "CET-1CEST-2,M3.5.0,M10.5.0/3" enters it.
  if (!r.AtEnd() && !r.Take(',')) {
    if (!r.Offset(24)) return false;
    if (r.AtEnd()) return true;
    if (!r.Take(',')) return false;
  } else if (r.AtEnd()) {
    return true;
  }
  return r.Date() && r.Take(',') && r.Date() && r.AtEnd();
}

bool ZoneExists(const std::string& tz) {
  if (tz.empty()) return true;
  // A leading colon restricts the value to a file, so ":CET-1" is not tried as a rule.
  const bool file_only = tz[0] == ':';
  const std::string name = file_only ? tz.substr(1) : tz;
  if (name.empty()) return true;
  const char* folder = std::getenv("TZDIR");
  const std::string path =
      name[0] == '/' ? name : std::string(folder && *folder ? folder : kZoneFolder) + '/' + name;
  if (name.find("..") == std::string::npos && IsZoneFile(path)) return true;
  return !file_only && IsPosixZoneRule(name);
}

ZoneChoice ChooseZone(const std::string& zone_option, const char* tz, const TimeCodeTraits& code) {
  ZoneChoice choice;
  if (zone_option == "local") {
    choice.machine_zone = true;
    choice.name = MachineZoneName();
  } else if (!zone_option.empty()) {
    choice.tz = zone_option;
  } else if (tz != nullptr) {
    // An empty but set TZ lands here and means UTC, not the station's zone. The text is copied, so
    // it outlives the change ApplyZone makes to the environment.
    choice.tz = tz;
    choice.from_tz = true;
  } else {
    choice.tz = code.station_zone;
  }
  if (!choice.machine_zone) {
    choice.name = choice.tz.empty() ? "UTC" : choice.tz;
    if (!ZoneExists(choice.tz)) {
      choice.error = choice.from_tz
                         ? "TZ='" + choice.tz + "' is not a known time zone; " + kListNames
                         : "--zone '" + choice.tz + "' is not a known time zone; " + kListNames +
                               " (or --zone local)";
    }
  }
  // Compared without the colon, so a ":" before the station's zone still counts as that zone.
  // `choice.name` itself keeps it.
  const std::string& name = choice.name[0] == ':' ? choice.name.substr(1) : choice.name;
  choice.station = name == code.station_zone;
  return choice;
}

void ApplyZone(const ZoneChoice& zone) {
  if (zone.machine_zone) {
    unsetenv("TZ");
  } else {
    setenv("TZ", zone.tz.c_str(), 1);
  }
  // Has to follow the change to TZ, which the C library takes up here.
  tzset();
}

std::string ZoneNotice(const ZoneChoice& zone, const TimeCodeTraits& code) {
  if (zone.station) return "";
  const std::string label(code.label.data(), code.label.size());
  const char* what = code.sends_utc ? "the summer time of " : "the time of ";
  return label + " clocks expect " + what + code.station_zone + "; sending " + what + zone.name;
}

}  // namespace minutemark
