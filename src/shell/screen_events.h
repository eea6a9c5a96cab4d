// What every screen does with the frame's events, and how a frame ends the game: below the
// screens and the frame loop that runs them.
#pragma once

#include <functional>
#include <vector>

#include "platform/media.h"

namespace korvanth {

// What a frame hands back to the loop: go on, or quit the game (the loop shuts the media
// layer down and the process ends with status 0).
enum class frame_end { go_on, quit };

// Takes the frame's events: a quit request ends the frame at once, a key press goes to
// on_key, which may end the frame too; the events behind a quit are never handled, and every
// other event is dropped.
frame_end take_screen_events(const std::vector<input_event>& events,
                             const std::function<frame_end(key)>& on_key);
// The same for a screen that asks whose key it is (the battle screen in versus).
frame_end take_side_events(const std::vector<input_event>& events,
                           const std::function<frame_end(key, input_side)>& on_key);

}  // namespace korvanth
