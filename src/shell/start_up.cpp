// Start-up: the window, every asset and the first values of the match, in their fixed order.
#include "shell/start_up.h"

#include "board/computer_board.h"
#include "board/layouts.h"
#include "combat/air_defence.h"
#include "combat/launchers.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/catalogue.h"
#include "shell/menus.h"

namespace korvanth {

void start_up(media& m) {
    load_blank_image(m);
    m.open_window(window_width, window_height, "KORVANTH");
    load_fonts(m);
    load_tile_images(m);
    // The boards are laid as soon as their tiles exist, before the rest of the pictures.
    set_first_values([&m] {
        load_panel_images(m);
        load_other_images(m);
        load_sounds(m);
    });
}

void set_first_values(const std::function<void()>& finish_loading) {
    match.flow.round = 0;
    make_player_1_map();  // round 0: the standard layout
    make_player_2_map();  // round 0: 16 draws from the easy table
    if (finish_loading) {
        finish_loading();
    }
    board1 first_board_1 = std::move(match.player_1.map);
    board2 first_board_2 = std::move(match.player_2.map);
    std::vector<defence_unit> interceptors = find_aas(first_board_2);
    const int radars = find_radars(first_board_2);
    match = match_record{};
    match.player_1.map = std::move(first_board_1);
    match.player_2.map = std::move(first_board_2);
    match.interceptors = std::move(interceptors);
    match.radars = radars;
}

}  // namespace korvanth
