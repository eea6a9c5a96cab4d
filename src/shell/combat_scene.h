// The combat step on the screen and the speakers: what the rules raised, in their order.
#pragma once

#include "records/combat_events.h"

namespace korvanth {

// Starts the sounds and draws the pictures of `events` in the order they were raised; an enemy
// message's recording is played from the audio folder. Throws media_error for a missing one.
void show_combat(const combat_events& events);

}  // namespace korvanth
