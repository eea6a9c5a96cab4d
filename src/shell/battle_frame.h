// The battle screen: one fixed sequence of steps per frame, its cost line and defence list.
#pragma once

#include <optional>
#include <vector>

#include "combat/air_defence.h"

namespace korvanth {

// What the cost line shows: a sum of funds, or "N/A" when empty.
extern std::optional<int> current_cost;

// The interceptors and the radar count of the defending board.
extern std::vector<defense_unit> defense_units;
extern int radar_units;

// Whether the enemy messages' words are shown while they run (--captions): how the player
// wants the screen, not part of the match, so no reset touches it.
extern bool show_captions;

// One frame of the battle screen, everything but presenting it.
// in and out: mode, turn, paused, funds, scores, time, round; sounds: every effect of combat
void battle_frame();

}  // namespace korvanth
