// Player 1's three fixed starting layouts, chosen by the round.
#pragma once

namespace korvanth {

// Replaces player 1's board with fresh tiles of the layout for match.settings.round.
// in: round
void make_player_1_map();

}  // namespace korvanth
