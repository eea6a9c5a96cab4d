// Recorded taunts after every flight, pausing the battle while they run.
#pragma once

#include <string>

#include "combat/missile.h"

namespace korvanth {

// Plays "./assets/audio/" + message_file and pauses, unless messages are off or
// player 1 has no building left.
// out: paused; sound: the recording
void enemy_message(const std::string& message_file);

// The taunt for the end of a flight: who fired, and whether the missile was shot down.
// out: paused; sound: the recording
void enemy_message_after(const flight_end& end);

}  // namespace korvanth
