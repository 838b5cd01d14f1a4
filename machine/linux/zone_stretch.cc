/*
 * Finds how far the local zone stays the same on either side of a second. StretchAround reads the
 * zone at that second, then probes outwards, first forward and then backward, and halves the one
 * step in which a probe differs. Every reading comes from ReadZone and is judged by Same, so the
 * chosen property decides what counts as a change.
 */
#include "machine/linux/zone_stretch.h"

#include <time.h>

#include <algorithm>

#include "encoder/calendar.h"

namespace minutemark {
namespace {

constexpr std::int64_t kProbeStep = 15 * 60;

// A leap second has the same civil_offset as the 23:59:59 before it, so only the flag separates
// those two.
bool Same(const ZoneReading& a, const ZoneReading& b, ZoneProperty property) {
  if (property == ZoneProperty::kUtcOffset) return a.utc_offset == b.utc_offset;
  return a.civil_offset == b.civil_offset && a.leap_second == b.leap_second;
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
  const auto same = [&](const ZoneReading& r) { return Same(r, s.reading, property); };

  // Forward: `lo` holds the property, a probe `hi` beyond it may not.
  std::int64_t lo = second;
  const std::int64_t last = second + horizon;
  s.to = last;
  while (lo < last) {
    std::int64_t hi = std::min(lo + kProbeStep, last);
    ZoneReading at_hi = ReadZone(hi);
    if (same(at_hi)) {
      lo = hi;
      continue;
    }
    // lo matches and hi differs throughout, so they end adjacent with hi the first changed second,
    // after at most 10 halvings of 900 s. at_hi must move with hi, since it becomes `after`.
    while (hi - lo > 1) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      const ZoneReading at_mid = ReadZone(mid);
      if (same(at_mid)) {
        lo = mid;
      } else {
        hi = mid;
        at_hi = at_mid;
      }
    }
    s.to = hi;
    s.after = at_hi;
    break;
  }

  // Backward, the same with the roles turned.
  std::int64_t hi = second;
  const std::int64_t first = second - horizon;
  s.from = first;
  while (hi > first) {
    lo = std::max(hi - kProbeStep, first);
    ZoneReading at_lo = ReadZone(lo);
    if (same(at_lo)) {
      hi = lo;
      continue;
    }
    while (hi - lo > 1) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      const ZoneReading at_mid = ReadZone(mid);
      if (same(at_mid)) {
        hi = mid;
      } else {
        lo = mid;
        at_lo = at_mid;
      }
    }
    // from is inclusive, so it takes the last match; lo is then from - 1, the second that `before`
    // describes.
    s.from = hi;
    s.before = at_lo;
    break;
  }
  return s;
}

}  // namespace minutemark
