// The keys of the battle screen: cursor, tools, pause, the turn, resignation.
#include "shell/battle_keys.h"

#include "board/rounds.h"
#include "combat/launchers.h"
#include "combat/tools.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/catalogue.h"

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
    if (match.flow.mode == game_mode::attack || match.flow.mode == game_mode::attacking) {
        match.flow.mode = game_mode::build;
        match.cursor.look = cursor_look::build;
    }
}

// A point of player 1's keys as the acting side has it (turned half a turn for player 2).
void move_cursor_for(game_turn side, int x, int y) {
    const board_point to = for_side(side, x, y);
    move_cursor_to(to.x, to.y);
}

void back_to_building(game_turn side) {
    match.flow.mode = game_mode::build;
    match.missile.current_x = 0;
    match.missile.current_y = 0;
    move_cursor_for(side, cursor_home_x, cursor_home_y);
}

void use_tool(game_turn side) {
    if (side == game_turn::player_1) {
        do_tool(match.player_1.map, tool_at(match.tool_index), match.player_2.map);
    } else {
        do_tool(match.player_2.map, tool_at(match.tool_index), match.player_1.map);
    }
}

// In versus only the side whose turn it is acts; a controller given to the other side waits.
bool may_act(input_side from) {
    switch (from) {
        case input_side::on_turn:
            return true;
        case input_side::player_1:
            return match.flow.turn == game_turn::player_1;
        case input_side::player_2:
            return match.flow.turn == game_turn::player_2;
    }
    return false;
}

// Versus: Return hands the turn to the other side, 1 takes nothing back, q leaves the match.
void turn_key(key pressed) {
    if (pressed == key::enter) {
        hand_turn_to(match.versus ? other_side(match.flow.turn) : game_turn::player_2);
    } else if (!match.versus) {
        hand_turn_to(game_turn::player_1);
    }
}

void resign() {
    if (match.versus) {
        match.flow.shown = screen::title;
    } else {
        restart_game();
    }
}

}  // namespace

void handle_battle_key(key pressed, input_side from) {
    if (match.versus && !may_act(from)) {
        return;
    }
    // Player 1's keys act for player 1 on either turn; in versus for the side on turn.
    const game_turn side = match.versus ? match.flow.turn : game_turn::player_1;
    // clang-format off
    switch (pressed) {
        case key::left: match.cursor.x -= tile_size; break;
        case key::right: match.cursor.x += tile_size; break;
        case key::up: match.cursor.y -= tile_size; break;
        case key::down: match.cursor.y += tile_size; break;
        case key::r: move_cursor_for(side, 50, 100); break;
        case key::q: resign(); break;
        case key::period: step_tool(+1); break;
        case key::comma: step_tool(-1); break;
        case key::z: use_tool(side); break;
        case key::escape: cancel(); break;
        case key::enter: case key::one: turn_key(pressed); break;
        case key::b: back_to_building(side); break;
        case key::p: match.flow.paused = !match.flow.paused; break;
        case key::other: break;
    }
    // clang-format on
}

}  // namespace korvanth
