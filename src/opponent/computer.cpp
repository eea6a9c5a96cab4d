// The computer opponent: it picks or builds a launcher, picks a target, and upgrades.
#include "opponent/computer.h"

#include "combat/launchers.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

// Money the computer wants in hand before it builds a launcher or upgrades.
constexpr int missile_site_threshold = 28;
constexpr int upgrade_threshold = 66;

// The blank launch: no launcher, starting off its launch point so no launch sound plays.
void load_blank_launch() {
    match.missile =
        missile_record{.kind = warhead::blank, .damage = 0, .current_x = 4, .current_y = 0};
}

void load_from_site(const tile_player2& site) {
    const bool is_double = site.kind == tile_kind::double_missile_site;
    match.missile.original_x = site.x;
    match.missile.original_y = site.y;
    match.missile.current_x = site.x;
    match.missile.current_y = site.y;
    match.missile.kind = is_double ? warhead::twin : warhead::single;
    match.missile.damage =
        launcher_damage.at(is_double ? tile_kind::double_missile_site : tile_kind::missile_site);
    show_flying(match.missile, missile_side::player_2,
                is_double ? missile_look::twin : missile_look::single);
}

tile_player2* first_of(board2& map, tile_kind kind) {
    for (tile_player2& tile : map) {
        if (tile.kind == kind) {
            return &tile;
        }
    }
    return nullptr;
}

// Land and ruins rank alike: the first of either is built on.
tile_player2* first_free_ground(board2& map) {
    for (tile_player2& tile : map) {
        if (is_land(tile.kind) || is_ruin(tile.kind)) {
            return &tile;
        }
    }
    return nullptr;
}

// The last tile of player 1's board that passes the test, or nullptr.
template <class Test>
const tile_player1* last_where(const board1& map, Test test) {
    const tile_player1* found = nullptr;
    for (const tile_player1& tile : map) {
        if (test(tile)) {
            found = &tile;
        }
    }
    return found;
}

}  // namespace

void find_missile(board2& map, combat_events& events) {
    load_blank_launch();
    if (tile_player2* site = first_of(map, tile_kind::double_missile_site)) {
        load_from_site(*site);
        return;
    }
    if (tile_player2* site = first_of(map, tile_kind::missile_site)) {
        load_from_site(*site);
        return;
    }
    if (match.player_2.funds <= missile_site_threshold) {
        return;
    }
    if (tile_player2* ground = first_free_ground(map)) {
        events.push_back(tile_changed(*ground));
        ground->kind = tile_kind::missile_site;
        ground->hit_points = building_hit_points_dict.at(tile_kind::missile_site);
        load_from_site(*ground);
        match.player_2.funds -= building_cost.at(tile_kind::missile_site);
    }
}

void attack() {
    const board1& map = match.player_1.map;
    const tile_player1* target = last_where(map, [](const tile_player1& t) { return t.upgraded; });
    if (target == nullptr) {
        target = last_where(
            map, [](const tile_player1& t) { return t.kind == tile_kind::missile_site; });
    }
    if (target == nullptr) {
        target =
            last_where(map, [](const tile_player1& t) { return t.kind == tile_kind::aa_site; });
    }
    if (target != nullptr) {
        match.missile.target_x = target->x;
        match.missile.target_y = target->y;
    }
    hand_turn_to(game_turn::player_2);
    if (match.missile.kind == warhead::single) {
        show_flying(match.missile, missile_side::player_2, missile_look::single);
    } else if (match.missile.kind == warhead::twin) {
        show_flying(match.missile, missile_side::player_2, missile_look::twin);
    }
}

void computer_build(board2& map, combat_events& events) {
    if (match.player_2.funds <= upgrade_threshold) {
        return;
    }
    for (tile_player2& tile : map) {
        const tile_kind kind = tile.kind;
        if (is_upgraded_type(kind) || !is_building(kind) || is_radar(kind)) {
            continue;
        }
        // What is left is an AA site or a missile site, and both have an upgrade.
        events.push_back(tile_changed(tile));
        tile.kind = *upgrade_of(kind);
        tile.hit_points = building_hit_points_dict.at(tile.kind);
        match.player_2.funds -= upgrade_cost;
        return;
    }
}

}  // namespace korvanth
