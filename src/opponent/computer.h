// The computer opponent: its launcher, its target and its upgrades.
#pragma once

#include "records/combat_events.h"
#include "records/tiles.h"

namespace korvanth {

// Loads the missile record from the computer's best launcher, building one if it can pay.
// in and out: match.player_2.funds (a missile site built); events: tile_changed for that site
void find_missile(board2& map, combat_events& events);
// Picks the target on player 1's board and keeps the turn with the computer.
// out: turn; no sound
void attack();
// Upgrades the first AA site or missile site when the funds are above 66.
// in and out: match.player_2.funds; events: tile_changed for the tile upgraded
void computer_build(board2& map, combat_events& events);

}  // namespace korvanth
