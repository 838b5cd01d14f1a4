// The local zone as the C library knows it (localtime_r, honouring TZ), seen
// as stretches of time over which it stays the same. A stretch is found by
// asking at probes a quarter of an hour apart and bisecting to the second
// between two that differ, so a zone is asked for its changes rather than
// for every moment: a few hundred questions a day instead of one per reading.
// A change undone within one probe step would go unseen; the zone database
// has none (its shortest stretch, a leap second of the right/ zones, lies
// between two different offsets and is found).
#pragma once

#include <cstdint>
#include <optional>

namespace minutemark {

// What the zone says of one second (since the Unix epoch).
struct ZoneReading {
  // Local civil time minus universal time as the seconds count, leap seconds
  // included (the right/ zones count them in the epoch's seconds).
  std::int64_t civil_offset = 0;
  std::int32_t utc_offset = 0;  // the zone's own offset (tm_gmtoff), in seconds
  bool leap_second = false;     // the second reads :60
};

ZoneReading ReadZone(std::int64_t second);

// What a stretch keeps the same.
enum class ZoneProperty {
  kCivilTime,  // civil_offset and leap_second: the clock texts
  kUtcOffset,  // utc_offset: the zone in force
};

// The seconds [from, to) around a second over which a property holds.
struct ZoneStretch {
  std::int64_t from = 0;
  std::int64_t to = 0;
  ZoneReading reading;  // of the second asked for; the property holds it throughout
  // The readings of from - 1 and of to, when the stretch ends there in a
  // change; empty when the search reached its horizon first.
  std::optional<ZoneReading> before;
  std::optional<ZoneReading> after;

  bool Holds(std::int64_t second) const { return from <= second && second < to; }
};

// Searches at most `horizon` seconds (> 0) each way from `second`.
ZoneStretch StretchAround(std::int64_t second, std::int64_t horizon, ZoneProperty property);

}  // namespace minutemark
