// Start-up: the window, every asset and the first values of the match, in their fixed order.
#include "shell/start_up.h"

#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/match_state.h"

namespace korvanth {

namespace {
constexpr int first_repeat_delay_ms = 2000;
constexpr int first_repeat_interval_ms = 2000;
}  // namespace

void start_up(media& m) {
    load_blank_image(m);
    m.open_window(window_width, window_height, "KORVANTH");
    load_fonts(m);
    load_tile_images(m);
    // The boards are laid as soon as their tiles exist, before the rest of the pictures.
    make_first_boards();
    load_panel_images(m);
    tool_image_list_index = 0;
    load_other_images(m);
    m.set_key_repeat(first_repeat_delay_ms, first_repeat_interval_ms);
    set_first_match_records();
    load_sounds(m);
    set_first_counters_and_funds();
}

}  // namespace korvanth
