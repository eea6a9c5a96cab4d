// The frame's events for a screen, and quitting.
#include "shell/screen_events.h"

#include "platform/process.h"

namespace korvanth {

void take_screen_events(const std::function<void(key)>& on_key) {
    for (const input_event& event : media_layer().take_events()) {
        if (event.type == input_event::kind::quit) {
            quit_game();  // the events behind it are never handled
        }
        if (event.type == input_event::kind::key_press) {
            // Holding a key gives one press from the first press on.
            media_layer().set_key_repeat(0, 0);
            on_key(event.key);
        }
    }
}

void quit_game() {
    media_layer().shut_down();
    exit_process(0);
}

}  // namespace korvanth
