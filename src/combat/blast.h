// The blast: the 3 x 3 block round the target takes the missile's damage.
#pragma once

#include "records/combat_events.h"
#include "records/tiles.h"

namespace korvanth {

// The blast of the missile record's damage on the 3 x 3 block round its target.
// in: turn; out: the score of the turn's side; events: a tile_changed for each tile wrecked, blast
void hit_and_destroy(board1& grid, combat_events& events);
void hit_and_destroy(board2& grid, combat_events& events);

}  // namespace korvanth
