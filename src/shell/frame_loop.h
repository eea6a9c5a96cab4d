// The frame loop: choose a screen from the flags, run it, present.
#pragma once

#include "records/match_state.h"
#include "shell/battle_frame.h"
#include "shell/screen_events.h"

namespace korvanth {

// The screen the frame runs: the level-beaten one also for a battle lost and won at once.
screen selected_screen();

// One pass: run the selected screen, then present; a frame that quits the game is not shown.
frame_end run_frame(const screen_preferences& preferences = {});

}  // namespace korvanth
