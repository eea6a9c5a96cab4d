// The computer opponent: its launcher, its target and its upgrades.
#pragma once

#include "records/tiles.h"

namespace korvanth {

// Loads the missile record from the computer's best launcher, building one if it can pay.
void find_missile(board2& map, int funds);
// Picks the target on player 1's board and keeps the turn with the computer.
void attack();
// Upgrades the first AA site or missile site when the funds are above 66.
void computer_build(board2& map, int funds);

}  // namespace korvanth
