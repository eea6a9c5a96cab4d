// The battle screen: one fixed sequence of steps per frame.
#pragma once

namespace korvanth {

// Whether the enemy messages' words are shown while they run (--captions): how the player
// wants the screen, not part of the match, so no reset touches it.
extern bool show_captions;

// One frame of the battle screen, everything but presenting it.
// in and out: mode, turn, paused, funds, scores, time, round; sounds: every effect of combat
void battle_frame();

}  // namespace korvanth
