// The zone whose time a run sends: --zone, else TZ, else the station's own,
// so that each code sends the time its clocks expect on a machine kept on UTC.
#pragma once

#include <string>

#include "encoder/time_code.h"

namespace minutemark {

struct ZoneChoice {
  // What TZ is set to for the run; unset (the machine's own zone,
  // /etc/localtime) when `machine_zone`.
  std::string tz;
  bool machine_zone = false;
  // The zone as the notice and the screen name it: "Europe/Dublin", or the
  // machine's zone by the name its link gives.
  std::string name;
  bool station = false;  // the code's own zone
  std::string error;     // one line, when the zone does not exist
  bool from_tz = false;  // the zone came from TZ, not from --zone
};

// `zone_option`: --zone's value, empty when not given ("local": the
// machine's zone); `tz`: the environment's TZ, null when unset.
ZoneChoice ChooseZone(const std::string& zone_option, const char* tz, const TimeCodeTraits& code);

// True when the C library knows `tz` as a zone rather than falling back to
// UTC without a word: a file of the zone database (or a path to one), or a
// POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3". Empty is UTC.
bool ZoneExists(const std::string& tz);
bool IsPosixZoneRule(const std::string& rule);

// Sets TZ (or unsets it) and has the C library read it again.
void ApplyZone(const ZoneChoice& zone);

// "" for the station's zone, else one line: what the code's clocks expect
// and what is sent.
std::string ZoneNotice(const ZoneChoice& zone, const TimeCodeTraits& code);

}  // namespace minutemark
