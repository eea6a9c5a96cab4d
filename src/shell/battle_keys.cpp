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

key_answer move_cursor(int dx, int dy) {
    match.cursor.x += dx;
    match.cursor.y += dy;
    return key_answer::done;
}

// Escape calls off a launcher or target choice, never a missile in flight.
key_answer cancel() {
    match.warning.shown = warning_kind::none;
    if (match.flow.mode == game_mode::attack || match.flow.mode == game_mode::attacking) {
        match.flow.mode = game_mode::build;
        match.cursor.look = cursor_look::build;
        return key_answer::done;
    }
    return match.flow.mode == game_mode::attack_launch ? key_answer::in_flight
                                                       : key_answer::nothing_to_call_off;
}

// A point of player 1's keys as the acting side has it (turned half a turn for player 2);
// true when the cursor moved.
bool move_cursor_for(game_turn side, int x, int y) {
    const board_point to = for_side(side, x, y);
    const bool moves = match.cursor.x != to.x || match.cursor.y != to.y;
    match.cursor.x = to.x;
    match.cursor.y = to.y;
    return moves;
}

key_answer back_to_building(game_turn side) {
    const bool changes = match.flow.mode != game_mode::build || match.missile.current_x != 0 ||
                         match.missile.current_y != 0;
    match.flow.mode = game_mode::build;
    match.missile.current_x = 0;
    match.missile.current_y = 0;
    const bool moved = move_cursor_for(side, cursor_home_x, cursor_home_y);
    return changes || moved ? key_answer::done : key_answer::cursor_there_already;
}

key_answer use_tool(game_turn side) {
    if (side == game_turn::player_1) {
        return do_tool(match.player_1.map, tool_at(match.tool_index), match.player_2.map);
    }
    return do_tool(match.player_2.map, tool_at(match.tool_index), match.player_1.map);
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
key_answer turn_key(key pressed) {
    const game_turn was = match.flow.turn;
    if (pressed == key::enter) {
        hand_turn_to(match.versus ? other_side(match.flow.turn) : game_turn::player_2);
        return was != match.flow.turn ? key_answer::done : key_answer::turn_given_already;
    }
    if (match.versus) {
        return key_answer::one_in_versus;
    }
    hand_turn_to(game_turn::player_1);
    return was != match.flow.turn ? key_answer::done : key_answer::turn_held_already;
}

key_answer resign() {
    if (match.versus) {
        match.flow.shown = screen::title;
    } else {
        restart_game();
    }
    return key_answer::done;
}

key_answer step_tool_key(int by) {
    step_tool(by);
    return key_answer::done;
}

key_answer pause_key() {
    match.flow.paused = !match.flow.paused;
    return key_answer::done;
}

}  // namespace

key_answer handle_battle_key(key pressed, input_side from) {
    if (match.versus && !may_act(from)) {
        return key_answer::other_sides_turn;
    }
    // Player 1's keys act for player 1 on either turn; in versus for the side on turn.
    const game_turn side = match.versus ? match.flow.turn : game_turn::player_1;
    // clang-format off
    switch (pressed) {
        case key::left: return move_cursor(-tile_size, 0);
        case key::right: return move_cursor(+tile_size, 0);
        case key::up: return move_cursor(0, -tile_size);
        case key::down: return move_cursor(0, +tile_size);
        case key::r:
            return move_cursor_for(side, 50, 100) ? key_answer::done
                                                  : key_answer::cursor_there_already;
        case key::q: return resign();
        case key::period: return step_tool_key(+1);
        case key::comma: return step_tool_key(-1);
        case key::z: return use_tool(side);
        case key::escape: return cancel();
        case key::enter: case key::one: return turn_key(pressed);
        case key::b: return back_to_building(side);
        case key::p: return pause_key();
        case key::other: break;
    }
    // clang-format on
    return key_answer::unknown_key;
}

}  // namespace korvanth
