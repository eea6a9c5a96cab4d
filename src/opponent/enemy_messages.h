// Recorded taunts after every flight, pausing the battle while they run.
#pragma once

#include <string>

namespace korvanth {

// Plays "./assets/audio/" + message_file and pauses, unless messages are off or
// player 1 has no building left.
void enemy_message(const std::string& message_file);

}  // namespace korvanth
