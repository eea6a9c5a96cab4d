// The battle screen: one fixed sequence of steps per frame.
#pragma once

#include "shell/screen_events.h"

namespace korvanth {

// Whether the enemy messages' words are shown while they run (--captions): how the player
// wants the screen, not part of the match, so no reset touches it.
extern bool show_captions;

// One frame of the battle screen, everything but presenting it; a quit request ends it at once.
// in and out: mode, turn, paused, funds, scores, time, round; sounds: every effect of combat
frame_end battle_frame();

}  // namespace korvanth
