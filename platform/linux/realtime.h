// What --realtime asks of the kernel, so that edges stay on their tick when
// every core is busy: the program's memory locked (no page to fault in on the
// way to an edge) and a real-time scheduling class (a program whose wait ends
// runs at once, ahead of all ordinary work).
#pragma once

#include <string>

namespace minutemark {

// Call once, early, before the program's loops start. Returns "" when all
// was granted, otherwise one line saying what was refused and why; the
// program then runs as it would without --realtime.
std::string EnterRealtime();

}  // namespace minutemark
