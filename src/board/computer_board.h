// The computer's boards: a water ring round 16 squares drawn at random from a weighted table.
#pragma once

#include "records/tiles.h"

namespace korvanth {

// A fresh inner square at (x, y); the table is the hard one when round > 3.
// in: round; one random draw
tile_player2 make_map_square(int x, int y);
// Replaces the computer's board with a newly drawn one.
// in: round; 16 random draws
void make_player_2_map();
// Redraws the 16 inner squares of a beaten board with the current round.
// in: round; 16 random draws
void regenerate_player_2_map();

}  // namespace korvanth
