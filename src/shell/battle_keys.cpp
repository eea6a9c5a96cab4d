// The keys of the battle screen: cursor, tools, pause, the turn, resignation.
#include "shell/battle_keys.h"

#include "combat/missile_record.h"
#include "combat/tools.h"
#include "records/catalogue.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/menus.h"

namespace korvanth {

namespace {

// Wraps at the change itself, so the index never leaves 0..7 between two presses.
void step_tool(int by) {
    tool_image_list_index += by;
    if (tool_image_list_index >= tool_count) {
        tool_image_list_index = 0;
    } else if (tool_image_list_index < 0) {
        tool_image_list_index = tool_count - 1;
    }
}

void move_cursor_to(int x, int y) {
    highlighter.x = x;
    highlighter.y = y;
}

// Escape calls off a launcher or target choice, never a missile in flight.
void cancel() {
    warning_image_class.image = assets.blank_image;
    if (game_settings.mode == game_mode::attack || game_settings.mode == game_mode::attacking) {
        game_settings.mode = game_mode::build;
        highlighter.image = assets.build_highlighter;
    }
}

void back_to_building() {
    game_settings.mode = game_mode::build;
    attack_unit.current_x = 0;
    attack_unit.current_y = 0;
    move_cursor_to(100, 150);
}

}  // namespace

void handle_battle_key(key pressed) {
    // clang-format off
    switch (pressed) {
        case key::left: highlighter.x -= tile_size; break;
        case key::right: highlighter.x += tile_size; break;
        case key::up: highlighter.y -= tile_size; break;
        case key::down: highlighter.y += tile_size; break;
        case key::r: move_cursor_to(50, 100); break;
        case key::q: restart_game(); break;
        case key::period: step_tool(+1); break;
        case key::comma: step_tool(-1); break;
        case key::z: do_tool(player_1.map, tool_at(tool_image_list_index), player_2.map); break;
        case key::escape: cancel(); break;
        case key::enter: game_settings.turn = game_turn::player_2; break;
        case key::one: game_settings.turn = game_turn::player_1; break;
        case key::b: back_to_building(); break;
        case key::p: game_settings.paused = !game_settings.paused; break;
        case key::other: break;
    }
    // clang-format on
}

}  // namespace korvanth
