// The frame loop: choose a screen from the flags, run it, present.
#pragma once

#include <functional>

#include "platform/media.h"

namespace korvanth {

enum class screen { title, battle, game_over, level_beaten };

// Which screen the flags of the match state select.
screen selected_screen();

// Takes the frame's events: a quit request ends the game at once, a key press switches
// auto-repeat off and goes to on_key; every other event is dropped.
void take_screen_events(const std::function<void(key)>& on_key);

// One pass: run the selected screen, then present.
void run_frame();

// Shuts the media layer down and ends the process with status 0.
[[noreturn]] void quit_game();

}  // namespace korvanth
