// PhaseTrack, the phase symbols of a minute, lives beside the minute's
// amplitude shape (minute_shape.h), which carries it to the outputs.
#pragma once

#include "encoder/minute_shape.h"
