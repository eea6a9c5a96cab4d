// Player 1's tools: build, destroy, upgrade, clear, the attack's launcher and target, messages.
#include "combat/tools.h"

#include "combat/launchers.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

// Turns one key press into a change of the board, the funds or the attack, for either side. Both
// do_tool overloads enter use_tool, which clears the last warning and picks the step by game mode:
// build mode works on the player's own tile, attack mode picks a launcher, attacking mode picks a
// target. The steps share the global match record, so a launcher chosen on one press is still
// there when the target is chosen on the next. Checks come before writes, so a press that ends in
// a warning leaves tile and funds as they were.
key_answer warn(warning_kind warning) {
    match.warning.shown = warning;
    return key_answer::warned;
}

template <class Tile>
key_answer build(Tile& tile, tile_kind kind, int& funds) {
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_build_on_water);
    if (is_ruin(tile.kind))
        return warn(warning_kind::cannot_build_on_brown);
    // Water and ruins are ruled out by now, so whatever is not land counts as a building.
    if (!is_land(tile.kind))
        return warn(warning_kind::cannot_build_on_building);
    tile.kind = kind;
    // The flag is what choose_launcher tests later, so it is set afresh for each new building.
    tile.launcher = kind == tile_kind::missile_site;
    tile.hit_points = building_hit_points_dict.at(kind);
    funds -= building_cost.at(kind);
    return key_answer::done;
}

// Levels a tile to land and gives nothing back to the funds. Ruins are not refused here, so
// destroy removes them as clear does.
template <class Tile>
key_answer destroy(Tile& tile) {
    if (is_land(tile.kind))
        return warn(warning_kind::cannot_destroy_land);
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_destroy_water);
    tile.kind = tile_kind::land;
    tile.hit_points = 0;
    tile.upgraded = false;
    tile.launcher = false;
    return key_answer::done;
}

template <class Tile>
key_answer upgrade(Tile& tile, int& funds) {
    // Radar is refused before the flag is looked at, so it gets its own warning whatever state the
    // tile is in.
    if (is_radar(tile.kind))
        return warn(warning_kind::cannot_upgrade_building);
    if (tile.upgraded)
        return warn(warning_kind::cannot_upgrade_already_upgraded_building);
    if (is_land(tile.kind))
        return warn(warning_kind::cannot_upgrade_land);
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_upgrade_water);
    // A ruin or an upgraded type with its flag clear has nowhere to go: it stays as it is,
    // and is charged all the same.
    tile.upgrade_building();
    // Set even when the type did not change, so a second try meets the already-upgraded warning
    // and the cost is taken once.
    tile.upgraded = true;
    funds -= upgrade_cost;
    return key_answer::done;
}

template <class Tile>
key_answer clear(Tile& tile) {
    if (is_land(tile.kind))
        return warn(warning_kind::do_not_need_to_clear_land);
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_clear_water);
    // What is left is a ruin or a building, and only the ruin may go on.
    if (!is_ruin(tile.kind))
        return warn(warning_kind::do_not_use_clear_to_clear_building);
    tile.kind = tile_kind::land;
    return key_answer::done;
}

template <class Tile>
key_answer use_in_build_mode(Tile& tile, tool chosen, int& funds) {
    // Handled before the cursor's look is set: choosing attack only changes the mode and leaves
    // tile, funds and look alone.
    if (chosen == tool::attack) {
        match.flow.mode = game_mode::attack;
        return key_answer::done;
    }
    match.cursor.look = cursor_look::build;
    // A tool that lays a building yields its kind here; an empty result means the tool acts on
    // what already stands.
    if (const std::optional<tile_kind> kind = laid_by(chosen)) {
        return build(tile, *kind, funds);
    }
    switch (chosen) {
        case tool::destroy:
            return destroy(tile);
        case tool::upgrade:
            return upgrade(tile, funds);
        case tool::clear:
            return clear(tile);
        default:
            return key_answer::done;  // the rest are above, the switch in do_tool
    }
}

void move_cursor(game_turn side, int x, int y) {
    const board_point to = for_side(side, x, y);
    match.cursor.x = to.x;
    match.cursor.y = to.y;
}

// Runs for whichever tool was pressed in attack mode, apart from the message toggle, and records
// where the missile starts and what it carries. A tile without the launcher flag leaves the mode
// at attack, so the player can try another.
template <class Tile>
key_answer choose_launcher(const Tile& tile, game_turn side) {
    if (!tile.launcher)
        return warn(warning_kind::unit_does_not_attack);
    match.flow.mode = game_mode::attacking;
    // Only missile sites carry the flag; any other kind would fire a dud.
    const auto damage = launcher_damage.find(tile.kind);
    match.missile.damage = damage != launcher_damage.end() ? damage->second : 0;
    match.missile.kind = warhead_of(tile.kind);
    match.missile.original_x = tile.x;
    match.missile.original_y = tile.y;
    move_cursor(side, 550, 450);  // the top-left inner tile of the enemy's board
    return key_answer::done;
}

// Sets the target from the enemy tile under the cursor, starts the flight and charges the launch.
// With no tile there, nothing is charged and the cursor goes home.
template <class Board>
key_answer choose_target(const Board& enemy_map, game_turn side, int& funds) {
    if (const auto* tile = find_tile(enemy_map, match.cursor.x, match.cursor.y)) {
        match.missile.target_x = tile->x;
        match.missile.target_y = tile->y;
        const missile_side flies_for =
            side == game_turn::player_1 ? missile_side::player_1 : missile_side::player_2;
        // A dud matches neither branch, so no flying picture is asked for.
        if (match.missile.kind == warhead::twin) {
            show_flying(match.missile, flies_for, missile_look::twin);
        } else if (match.missile.kind == warhead::single) {
            show_flying(match.missile, flies_for, missile_look::single);
        }
        match.missile.current_x = match.missile.original_x;
        match.missile.current_y = match.missile.original_y;
        // An empty cost means there is nothing to charge, so the funds stay as they are.
        if (const std::optional<int> cost = launch_cost(match.missile.kind)) {
            funds -= *cost;
        }
        move_cursor(side, cursor_home_x, cursor_home_y);
        return key_answer::done;
    }
    // The home point has to be turned for the side first, or player 2's cursor would never match
    // it. The two answers tell a cursor already at home from one just sent there.
    const board_point home = for_side(side, cursor_home_x, cursor_home_y);
    if (match.cursor.x == home.x && match.cursor.y == home.y) {
        return key_answer::no_target;
    }
    move_cursor(side, cursor_home_x, cursor_home_y);
    return key_answer::no_target_sent_home;
}

// A template because the two boards are different types; the side picks the funds and the turning
// of coordinates.
template <class Own, class Enemy>
key_answer use_tool(game_turn side, Own& own_map, tool chosen, Enemy& enemy_map) {
    int& funds = funds_of(side);
    match.warning.shown = warning_kind::none;
    if (match.flow.paused)
        return key_answer::paused;
    // Must come before the lookup on the player's own board: the cursor is over the enemy's board
    // now, and that lookup would answer off_own_board. It also means the message toggle counts as
    // a target choice in this mode.
    if (match.flow.mode == game_mode::attacking)
        return choose_target(enemy_map, side, funds);
    // Needs no tile, so it works wherever the cursor stands.
    if (chosen == tool::toggle_messages) {
        match.flow.disable_messages = !match.flow.disable_messages;
        return key_answer::done;
    }
    auto* tile = find_tile(own_map, match.cursor.x, match.cursor.y);
    if (tile == nullptr)
        return key_answer::off_own_board;
    switch (match.flow.mode) {
        case game_mode::build:
            return use_in_build_mode(*tile, chosen, funds);
        case game_mode::attack:
            return choose_launcher(*tile, side);
        // Attacking has already returned above, so in practice only attack_launch gets here and is
        // answered as in flight.
        case game_mode::attacking:
        case game_mode::attack_launch:
            break;
    }
    return key_answer::in_flight;
}

}  // namespace

key_answer do_tool(board1& own_map, tool chosen, board2& enemy_map) {
    return use_tool(game_turn::player_1, own_map, chosen, enemy_map);
}

key_answer do_tool(board2& own_map, tool chosen, board1& enemy_map) {
    return use_tool(game_turn::player_2, own_map, chosen, enemy_map);
}

}  // namespace korvanth
