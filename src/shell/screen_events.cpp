// The frame's events for a screen, and quitting.
#include "shell/screen_events.h"

namespace korvanth {

// Both functions share one loop: take_screen_events wraps its handler in a lambda that drops the
// side and hands it to take_side_events, so quitting works alike for the two.
frame_end take_screen_events(const std::vector<input_event>& events,
                             const std::function<frame_end(key)>& on_key) {
    return take_side_events(events, [&on_key](key pressed, input_side) { return on_key(pressed); });
}

frame_end take_side_events(const std::vector<input_event>& events,
                           const std::function<frame_end(key, input_side)>& on_key) {
    for (const input_event& event : events) {
        if (event.type == input_event::kind::quit) {
            return frame_end::quit;
        }
        if (event.type == input_event::kind::key_press) {
            // A key ahead of a quit still counts: of z, quit, z the first z is handled.
            if (on_key(event.key, event.side) == frame_end::quit) {
                return frame_end::quit;
            }
        }
    }
    return frame_end::go_on;
}

}  // namespace korvanth
