#include "platform/linux/zone_stretch.h"

#include <time.h>

#include <algorithm>

#include "encoder/calendar.h"

namespace minutemark {
namespace {

constexpr std::int64_t kProbeStep = 3600;
// Beyond this a stretch is begun afresh rather than carried forward.
constexpr std::int64_t kFarAhead = 86'400;

bool Same(const ZoneReading& a, const ZoneReading& b, ZoneProperty property) {
  if (property == ZoneProperty::kUtcOffset) return a.utc_offset == b.utc_offset;
  return a.civil_offset == b.civil_offset && a.leap_second == b.leap_second;
}

// Narrows a change down to the second: `holds` has the property of `here`,
// `other` (on either side of it) does not and reads `at_other`. Leaves
// `other` next to `holds`, the first second of the change seen from `holds`.
void Bisect(std::int64_t holds, std::int64_t& other, ZoneReading& at_other, const ZoneReading& here,
            ZoneProperty property) {
  while (other - holds > 1 || holds - other > 1) {
    const std::int64_t mid = holds + (other - holds) / 2;
    const ZoneReading at_mid = ReadZone(mid);
    if (Same(at_mid, here, property)) {
      holds = mid;
    } else {
      other = mid;
      at_other = at_mid;
    }
  }
}

}  // namespace

ZoneReading ReadZone(std::int64_t second) {
  const time_t t = static_cast<time_t>(second);
  tm local{};
  localtime_r(&t, &local);
  // A leap second reads 23:59:60, the same civil second as the midnight after
  // it; the flag tells the two apart.
  const std::int64_t civil =
      std::int64_t{DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)} * 86'400 +
      (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  return {civil - second, static_cast<std::int32_t>(local.tm_gmtoff), local.tm_sec > 59};
}

ZoneStretch StretchAround(std::int64_t second, std::int64_t horizon, ZoneProperty property) {
  ZoneStretch s;
  s.reading = ReadZone(second);
  s.from = second - horizon;
  s.to = second + horizon;
  for (std::int64_t holds = second; holds < second + horizon;) {
    std::int64_t probe = std::min(holds + kProbeStep, second + horizon);
    ZoneReading at_probe = ReadZone(probe);
    if (!Same(at_probe, s.reading, property)) {
      Bisect(holds, probe, at_probe, s.reading, property);
      s.to = probe;
      s.after = at_probe;
      break;
    }
    holds = probe;
  }
  for (std::int64_t holds = second; holds > second - horizon;) {
    std::int64_t probe = std::max(holds - kProbeStep, second - horizon);
    ZoneReading at_probe = ReadZone(probe);
    if (!Same(at_probe, s.reading, property)) {
      Bisect(holds, probe, at_probe, s.reading, property);
      s.from = probe + 1;
      s.before = at_probe;
      break;
    }
    holds = probe;
  }
  return s;
}

void Follow(ZoneStretch& s, std::int64_t second, ZoneProperty property) {
  if (s.Holds(second)) return;
  if (second < s.from || second >= s.to + kFarAhead) {
    s = ZoneStretch{second, second + 1, ReadZone(second), {}, {}};
  }
  while (second >= s.to) {
    const std::int64_t holds = s.to - 1;
    std::int64_t probe = holds + kProbeStep;
    ZoneReading at_probe = ReadZone(probe);
    if (Same(at_probe, s.reading, property)) {
      s.to = probe + 1;
      continue;
    }
    Bisect(holds, probe, at_probe, s.reading, property);
    s.to = probe;
    s.after = at_probe;
    if (second < s.to) return;
    s = ZoneStretch{probe, probe + 1, at_probe, s.reading, {}};
  }
}

}  // namespace minutemark
