// The local zone as the C library knows it (localtime_r, honouring TZ), seen
// as stretches of time over which it stays the same. A stretch is found by
// asking at probes an hour apart and bisecting to the second between two
// that differ, so the zone is asked for its changes rather than for every
// moment. A change undone within one probe step would go unseen; the zone
// database has none: its shortest stretch of one offset lasts four days
// (Freetown, 1939), and a leap second of the right/ zones lies between two
// different civil offsets, so it is found.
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

// Seconds [from, to) over which a property holds.
struct ZoneStretch {
  std::int64_t from = 0;
  std::int64_t to = 0;
  ZoneReading reading;  // of a second in it; the property holds it throughout
  // The readings of from - 1 and of to, where the stretch ends in a change
  // there; empty where it ends only because the search went no further.
  std::optional<ZoneReading> before;
  std::optional<ZoneReading> after;

  bool Holds(std::int64_t second) const { return from <= second && second < to; }
};

// The whole stretch around a second, searched up to `horizon` (> 0) seconds
// each way: about 2 * horizon / 3600 questions to the zone.
ZoneStretch StretchAround(std::int64_t second, std::int64_t horizon, ZoneProperty property);

// Makes `s` a stretch that holds `second`, for a clock read again and again:
// `s` carried forward (one question to the zone per hour of the clock, a few
// more at a change), or, for a second before it or far after it, a new
// stretch begun at that second.
void Follow(ZoneStretch& s, std::int64_t second, ZoneProperty property);

}  // namespace minutemark
