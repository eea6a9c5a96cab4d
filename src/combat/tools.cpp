// Player 1's tools: build, destroy, upgrade, clear, the attack's launcher and target, messages.
#include "combat/tools.h"

#include "combat/missile_record.h"
#include "records/catalogue.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

void warn(warning_kind warning) {
    match.warning.shown = warning;
}

void build(tile_player1& tile, tile_kind kind) {
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_build_on_water);
    if (is_ruin(tile.kind))
        return warn(warning_kind::cannot_build_on_brown);
    if (!is_land(tile.kind))
        return warn(warning_kind::cannot_build_on_building);
    tile.kind = kind;
    tile.attack_unit = kind == tile_kind::missile_site;
    tile.hit_points = building_hit_points_dict.at(kind);
    match.player_1.funds -= building_cost.at(kind);
}

void destroy(tile_player1& tile) {
    if (is_land(tile.kind))
        return warn(warning_kind::cannot_destroy_land);
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_destroy_water);
    tile.kind = tile_kind::land;
    tile.hit_points = 0;
    tile.upgraded = false;
    tile.attack_unit = false;
}

void upgrade(tile_player1& tile) {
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
    tile.upgraded = true;
    match.player_1.funds -= upgrade_cost;
}

void clear(tile_player1& tile) {
    if (is_land(tile.kind))
        return warn(warning_kind::do_not_need_to_clear_land);
    if (is_water(tile.kind))
        return warn(warning_kind::cannot_clear_water);
    if (!is_ruin(tile.kind))
        return warn(warning_kind::do_not_use_clear_to_clear_building);
    tile.kind = tile_kind::land;
}

void use_in_build_mode(tile_player1& tile, tool chosen) {
    if (chosen == tool::attack) {
        match.settings.mode = game_mode::attack;
        return;
    }
    match.cursor.look = cursor_look::build;
    if (const std::optional<tile_kind> kind = laid_by(chosen)) {
        return build(tile, *kind);
    }
    switch (chosen) {
        case tool::destroy:
            return destroy(tile);
        case tool::upgrade:
            return upgrade(tile);
        case tool::clear:
            return clear(tile);
        default:
            return;  // the buildings and the attack are above, the switch in do_tool
    }
}

void choose_launcher(const tile_player1& tile) {
    if (!tile.attack_unit)
        return warn(warning_kind::unit_does_not_attack);
    match.settings.mode = game_mode::attacking;
    // Only missile sites carry the flag; any other kind would fire a dud.
    const auto damage = attack_unit_damage.find(tile.kind);
    match.missile.damage = damage != attack_unit_damage.end() ? damage->second : 0;
    match.missile.kind = warhead_of(tile.kind);
    match.missile.original_x = tile.x;
    match.missile.original_y = tile.y;
    match.cursor.x = 550;
    match.cursor.y = 450;
}

void choose_target(const board2& enemy_map) {
    if (const tile_player2* tile = find_tile(enemy_map, match.cursor.x, match.cursor.y)) {
        match.missile.target_x = tile->x;
        match.missile.target_y = tile->y;
        if (match.missile.kind == warhead::twin) {
            show_flying(match.missile, missile_side::player_1, missile_look::twin);
        } else if (match.missile.kind == warhead::single) {
            show_flying(match.missile, missile_side::player_1, missile_look::single);
        }
        match.missile.current_x = match.missile.original_x;
        match.missile.current_y = match.missile.original_y;
        if (const std::optional<int> cost = launch_cost(match.missile.kind)) {
            match.player_1.funds -= *cost;
        }
    }
    match.cursor.x = 100;
    match.cursor.y = 150;
    warn(warning_kind::none);
}

}  // namespace

void do_tool(board1& own_map, tool chosen, board2& enemy_map) {
    warn(warning_kind::none);
    if (match.settings.paused)
        return;
    if (match.settings.mode == game_mode::attacking)
        return choose_target(enemy_map);
    if (chosen == tool::toggle_messages) {
        match.settings.disable_messages = !match.settings.disable_messages;
        return;
    }
    tile_player1* tile = find_tile(own_map, match.cursor.x, match.cursor.y);
    if (tile == nullptr)
        return;
    switch (match.settings.mode) {
        case game_mode::build:
            return use_in_build_mode(*tile, chosen);
        case game_mode::attack:
            return choose_launcher(*tile);
        case game_mode::attacking:
        case game_mode::attack_launch:
            return;  // a missile in flight: nothing to do
    }
}

}  // namespace korvanth
