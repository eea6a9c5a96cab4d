// What every screen does with the frame's events, and the way out of the game: below the
// screens and the frame loop that runs them.
#pragma once

#include <functional>

#include "platform/media.h"

namespace korvanth {

// Takes the frame's events: a quit request ends the game at once, a key press switches
// auto-repeat off and goes to on_key; every other event is dropped.
void take_screen_events(const std::function<void(key)>& on_key);

// Shuts the media layer down and ends the process with status 0.
[[noreturn]] void quit_game();

}  // namespace korvanth
