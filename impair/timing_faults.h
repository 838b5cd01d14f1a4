// The faults that move or hold the carrier's edges, whatever the code: each
// reduction lengthened or shortened, every edge moved at random, the carrier
// held reduced as in a transmitter's pause. Pure functions on a MinuteShape.
//
// They see the minute as a row of reductions in ms from its start. A
// reduction that runs across a second's end (JJY's, which end with their
// second) is one reduction and moves as one; an edge may move into the next
// or the previous second when that second keeps the same kind of reduction
// and has room, and otherwise stops at the second's border. Edges stay in
// their order and at least 1 ms apart, and inside the minute: the edges at
// its start and end only move inwards.
#pragma once

#include "encoder/minute_shape.h"
#include "impair/prng.h"

namespace minutemark {

// Moves the end of every reduction by `ms` (either sign). True when anything moved.
bool StretchReductions(MinuteShape& minute, int ms);

// Moves every edge by a uniform random whole number of ms in [-ms, ms], one
// draw per edge in time order. An edge goes no further than halfway to its
// neighbours, so no two can meet. True when anything moved.
bool JitterEdges(MinuteShape& minute, int ms, Prng& random);

// Holds the carrier reduced (or off) for the first `seconds` seconds of the
// minute, whole seconds. Returns the seconds of the pause still to come
// after this minute.
int HoldCarrier(MinuteShape& minute, int seconds, bool carrier_off);

}  // namespace minutemark
