// The pictures the screens draw, chosen from the records' state where they are drawn.
#pragma once

#include "platform/media.h"
#include "records/flight.h"

namespace korvanth {

// How the missile is drawn: its flight picture, an explosion, or the blank picture.
const image* missile_picture(const missile_sight& sight);
const image* missile_picture(const missile_record& m);

// An interceptor of the board of `defender`: the computer's fly left as drawn, player 1's
// mirrored.
const image* interceptor_picture(missile_side defender);

}  // namespace korvanth
