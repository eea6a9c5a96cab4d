// Pointing as keys: a click or a tap on the game's 850 x 750 picture becomes the keys that do
// the same, before the rules see anything, so a recording holds keys only and replays the same.
// The desktop's mouse and the page's mouse and touch go through here alike.
#pragma once

#include <vector>

#include "platform/media.h"
#include "records/match_state.h"

namespace korvanth {

enum class pointer_button { primary, secondary };  // secondary: the right button

// The keys a point on the picture stands for, read from the match record as it is now:
// - on the battle screen, a tile of the board the cursor may use (the acting side's own board
//   while building and choosing a launcher, the other side's while choosing a target): the
//   arrow keys that move the cursor there; on the tile already under the cursor, z;
// - on the tool panel: comma on its left half, period on its right half;
// - the secondary button anywhere on the battle screen: Escape;
// - on a menu screen, an item: Up or Down until it is chosen, then Return.
// Anything else stands for no key.
std::vector<key> keys_for_point(const match_record& state, double x, double y,
                                pointer_button button);

// The keys that hovering at (x, y) stands for: on a menu screen, over an item not yet chosen,
// Up or Down until it is, as the keys would choose it; elsewhere none.
std::vector<key> keys_for_hover(const match_record& state, double x, double y);

}  // namespace korvanth
