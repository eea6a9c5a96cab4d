// The frame loop: choose a screen from the flags, run it, present.
#pragma once

namespace korvanth {

enum class screen { title, battle, game_over, level_beaten };

// Which screen the flags of the match state select.
screen selected_screen();

// One pass: run the selected screen, then present.
void run_frame();

}  // namespace korvanth
