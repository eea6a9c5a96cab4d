// Start-up: the window, every asset, then the first values of the match.
#include "shell/start_up.h"

#include "shell/catalogue.h"
#include "shell/match_state.h"

namespace korvanth {

namespace {
constexpr int first_repeat_delay_ms = 2000;
constexpr int first_repeat_interval_ms = 2000;
}  // namespace

void start_up(media& m) {
    // Every load comes first, in its fixed order; a missing file stops here, before the
    // boards are drawn and before any frame.
    load_blank_image(m);
    m.open_window(window_width, window_height, "KORVANTH");
    load_fonts(m);
    load_tile_images(m);
    load_panel_images(m);
    load_other_images(m);
    m.set_key_repeat(first_repeat_delay_ms, first_repeat_interval_ms);
    load_sounds(m);
    // Match state, both boards (the computer's drawn at random), cursor, warning slot,
    // missile record, defence list, counters and indices.
    set_first_values();
}

}  // namespace korvanth
