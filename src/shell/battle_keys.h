// The keys of the battle screen.
#pragma once

#include "platform/media.h"

namespace korvanth {

// Applies one key press on the battle screen.
// in: mode, paused; out: mode, turn, paused, match.player_1.funds (z); q: funds, scores, time,
// round
void handle_battle_key(key pressed);

}  // namespace korvanth
