// The keys of the battle screen: cursor, tools, pause, the turn, resignation.
#include "shell/battle_keys.h"

#include "board/rounds.h"
#include "combat/missile_record.h"
#include "combat/tools.h"
#include "records/catalogue.h"
#include "records/match_state.h"
#include "records/tool_table.h"

namespace korvanth {

namespace {

// Wraps at the change itself, so the index never leaves 0..7 between two presses.
void step_tool(int by) {
    match.tool_index += by;
    if (match.tool_index >= tool_count) {
        match.tool_index = 0;
    } else if (match.tool_index < 0) {
        match.tool_index = tool_count - 1;
    }
}

void move_cursor_to(int x, int y) {
    match.cursor.x = x;
    match.cursor.y = y;
}

// Escape calls off a launcher or target choice, never a missile in flight.
void cancel() {
    match.warning.shown = warning_kind::none;
    if (match.settings.mode == game_mode::attack || match.settings.mode == game_mode::attacking) {
        match.settings.mode = game_mode::build;
        match.cursor.look = cursor_look::build;
    }
}

void back_to_building() {
    match.settings.mode = game_mode::build;
    match.missile.current_x = 0;
    match.missile.current_y = 0;
    move_cursor_to(100, 150);
}

}  // namespace

void handle_battle_key(key pressed) {
    // clang-format off
    switch (pressed) {
        case key::left: match.cursor.x -= tile_size; break;
        case key::right: match.cursor.x += tile_size; break;
        case key::up: match.cursor.y -= tile_size; break;
        case key::down: match.cursor.y += tile_size; break;
        case key::r: move_cursor_to(50, 100); break;
        case key::q: restart_game(); break;
        case key::period: step_tool(+1); break;
        case key::comma: step_tool(-1); break;
        case key::z: do_tool(match.player_1.map, tool_at(match.tool_index), match.player_2.map); break;
        case key::escape: cancel(); break;
        case key::enter: hand_turn_to(game_turn::player_2); break;
        case key::one: hand_turn_to(game_turn::player_1); break;
        case key::b: back_to_building(); break;
        case key::p: match.settings.paused = !match.settings.paused; break;
        case key::other: break;
    }
    // clang-format on
}

}  // namespace korvanth
