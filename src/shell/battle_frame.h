// The battle screen: one fixed sequence of steps per frame.
#pragma once

#include "shell/screen_events.h"

namespace korvanth {

// How the player wants the screen, from the options: not part of the match, so no reset
// touches it; the loop hands it down to every frame.
struct screen_preferences {
    bool captions = false;  // the enemy messages' words while they run (--captions)
};

// One frame of the battle screen, everything but presenting it; a quit request ends it at once.
// in and out: mode, turn, paused, funds, scores, time, round; sounds: every effect of combat
frame_end battle_frame(const screen_preferences& preferences = {});

}  // namespace korvanth
