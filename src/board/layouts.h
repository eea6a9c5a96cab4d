// Player 1's three fixed starting layouts, chosen by the round.
#pragma once

namespace korvanth {

// Replaces player 1's board with fresh tiles of the layout for match.flow.round.
// in: round
void make_player_1_map();

// Versus: replaces player 2's board with player 1's layout for the round turned half a turn
// (row r, column c from player 1's row 5 - r, column 5 - c), flags and all, on player 2's
// lattice.
// in: round
void make_turned_player_2_map();

}  // namespace korvanth
