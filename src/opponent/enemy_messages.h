// Recorded taunts after every flight, pausing the battle while they run.
#pragma once

#include <string>
#include <string_view>

#include "combat/missile.h"

namespace korvanth {

// The words spoken in a message's recording; empty for a file that is not one of them.
std::string_view enemy_words_of(std::string_view message_file);

// Plays "./assets/audio/" + message_file and pauses, unless messages are off or
// player 1 has no building left.
// out: paused, enemy_words; sound: the recording
void enemy_message(const std::string& message_file);

// The taunt for the end of a flight: whose turn it was when it ended, and whether the missile
// was shot down.
// out: paused, enemy_words; sound: the recording
void enemy_message_after(const flight_end& end);

}  // namespace korvanth
