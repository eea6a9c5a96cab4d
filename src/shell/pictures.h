// The pictures the screens draw, chosen from the records' state where they are drawn.
#pragma once

#include "platform/media.h"
#include "records/flight.h"
#include "records/match_state.h"
#include "records/tiles.h"
#include "records/tool_table.h"

namespace korvanth {

// How a tile of this kind is drawn.
const image* image_of(tile_kind kind);
// The tool's icon in the build panel.
const image* icon_of(tool chosen);
// The cursor's frame.
const image* cursor_picture(cursor_look look);
// The warning's picture; the blank picture for none.
const image* warning_picture(warning_kind shown);

// How the missile is drawn: its flight picture, an explosion, or the blank picture.
const image* missile_picture(const missile_sight& sight);
const image* missile_picture(const missile_record& m);

// An interceptor of the board of `defender`: the computer's fly left as drawn, player 1's
// mirrored.
const image* interceptor_picture(missile_side defender);

}  // namespace korvanth
