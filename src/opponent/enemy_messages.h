// Recorded taunts after every flight, pausing the battle while they run.
#pragma once

#include <string_view>

#include "records/combat_events.h"

namespace korvanth {

// The words spoken in a message's recording; empty for a file that is not one of them.
std::string_view enemy_words_of(std::string_view message_file);

// Starts a message unless messages are off or player 1 has no building left: the battle
// pauses, keeps its words for the captions, and the message is raised for the battle frame to
// play. `message_file` is a name under the audio folder, of static storage.
// out: paused, is_enemy_message, enemy_words; events: enemy_message
void enemy_message(std::string_view message_file, combat_events& events);

// The taunt for a flight that ended among `events`, raised right after its end: whose turn
// it was when it ended, and whether the missile was shot down.
// out: paused, is_enemy_message, enemy_words; events: enemy_message
void enemy_message_after(combat_events& events);

}  // namespace korvanth
