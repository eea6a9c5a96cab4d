// Interceptors: every AA site of the defending board fires at a missile in its window,
// steers after it and, within 6 pixels, splits a double missile or downs a single one.
#include "combat/air_defence.h"

#include <cmath>

#include "combat/launchers.h"
#include "platform/random.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

defence_unit interceptor_at(double x, double y) {
    return defence_unit{.original_x = x, .original_y = y, .current_x = x, .current_y = y};
}

template <class Board>
std::vector<defence_unit> gather_aas(const Board& map) {
    std::vector<defence_unit> units;
    for (const auto& tile : map) {
        if (tile.kind == tile_kind::aa_site) {
            units.push_back(interceptor_at(tile.x + 25, tile.y + 25));
        } else if (tile.kind == tile_kind::upgraded_aa_site) {
            units.push_back(interceptor_at(tile.x + 12.5, tile.y + 12.5));
            units.push_back(interceptor_at(tile.x + 37.5, tile.y + 37.5));
        }
    }
    return units;
}

template <class Board>
int count_radars(const Board& map) {
    int radars = 0;
    for (const auto& tile : map) {
        radars += is_radar(tile.kind) ? 1 : 0;
    }
    return radars;
}

// The computer's interceptors chase left and climb; player 1's chase right and sink.
void steer(defence_unit& unit, double missile_x, double missile_y, int radar_units) {
    const double radar_share = radar_units / 10.0;
    if (match.flow.turn == game_turn::player_1) {
        const bool level_with_missile = unit.current_y - missile_y < 20;
        unit.current_x -= missile_x / 200;
        if (level_with_missile) {
            unit.current_y -= 0.6 - radar_share;
            unit.current_x -= 1;
        } else {
            unit.current_y -= 2.42 - missile_y / 200;
        }
    } else {
        const bool level_with_missile = unit.current_y - missile_y < 2;
        unit.current_x += missile_x / 200;
        if (level_with_missile) {
            unit.current_y += missile_y / 200;
        } else {
            unit.current_y += 0.55 - radar_share;
            unit.current_x += 1;
        }
    }
}

// The interceptor has reached the missile. True when it split a double missile: it shows
// nothing for the rest of the frame.
bool strike(defence_unit& unit, combat_events& events) {
    const bool player_1_fired = match.flow.turn == game_turn::player_1;
    if (match.missile.kind == warhead::twin) {
        // A double missile loses one warhead and flies on, 20 pixels higher.
        show_flying(match.missile, player_1_fired ? missile_side::player_1 : missile_side::player_2,
                    missile_look::single);
        match.missile.kind = warhead::single;
        match.missile.current_y -= 20;
        events.push_back({.what = combat_event::kind::interceptor_hit});
        return true;
    }
    if (match.missile.kind == warhead::single) {
        match.missile.phase = missile_phase::shot_down;
        match.missile.when_hit_y = match.missile.current_y;
        unit.target_x = unit.target_y = 0;
        unit.current_x = unit.current_y = 5000;  // parked far outside the window
        if (player_1_fired || match.versus) {
            // Either side's missile in versus: the shooter keeps the turn in half the cases.
            if (turn_passes_by_draw()) {
                hand_turn_to(other_side(match.flow.turn));
            }
        } else {
            hand_turn_to(game_turn::player_1);
        }
        events.push_back({.what = combat_event::kind::interceptor_hit});
    }
    return false;
}

// The side whose board the interceptors defend: the computer's on player 1's turn.
missile_side defending(game_turn turn) {
    return turn == game_turn::player_1 ? missile_side::player_2 : missile_side::player_1;
}

}  // namespace

std::vector<defence_unit> find_aas(const board1& map) {
    return gather_aas(map);
}
std::vector<defence_unit> find_aas(const board2& map) {
    return gather_aas(map);
}
int find_radars(const board1& map) {
    return count_radars(map);
}
int find_radars(const board2& map) {
    return count_radars(map);
}

bool check_if_missile_is_close(double aa_x, double aa_y, double missile_x, double missile_y) {
    const double dx = aa_x - missile_x;
    const double dy = aa_y - missile_y;
    bool within = false;
    if (match.flow.turn == game_turn::player_1) {
        // Player 1's missile comes from the upper left of the computer's AA sites.
        within = 0 < dx && dx < 350 && 0 < dy && dy < 350;
    } else {
        within = 0 < std::abs(dx) && std::abs(dx) < 200 && 0 < std::abs(dy) && std::abs(dy) < 200;
    }
    return within && !exploding(match.missile);
}

bool check_collision_aa(double missile_x, double missile_y, double unit_x, double unit_y) {
    const double dx = missile_x - unit_x;
    const double dy = missile_y - unit_y;
    return -6 < dx && dx < 6 && -6 < dy && dy < 6 && match.flow.mode == game_mode::attack_launch;
}

defence_unit& aa_move(defence_unit& defence_unit0, int radar_units, combat_events& events) {
    defence_unit& unit = defence_unit0;
    const double missile_x = match.missile.current_x;
    const double missile_y = match.missile.current_y;
    const double before_x = unit.current_x;
    const double before_y = unit.current_y;

    if (!check_if_missile_is_close(unit.original_x, unit.original_y, missile_x, missile_y) ||
        match.missile.phase == missile_phase::unseen) {
        return unit;  // out of the window, or nothing to see: it waits where it is
    }

    if (!unit.fired) {
        events.push_back({.what = combat_event::kind::interceptor_fired});
        unit.fired = true;
    }
    unit.target_x = missile_x;
    unit.target_y = missile_y;
    // Taken before a strike can hand the turn on.
    const missile_sight sight{.side = defending(match.flow.turn)};

    if (unit.target_x != 0) {
        steer(unit, missile_x, missile_y, radar_units);
    }
    events.push_back({.what = combat_event::kind::interceptor_seen,
                      .x = unit.current_x,
                      .y = unit.current_y,
                      .sight = sight});

    // The hit is judged from where the interceptor stood before it moved.
    if (check_collision_aa(missile_x, missile_y, before_x, before_y)) {
        const bool split = strike(unit, events);
        events.push_back({.what = combat_event::kind::missile_seen,
                          .x = match.missile.current_x,
                          .y = match.missile.current_y,
                          .sight = sight_of(match.missile)});
        events.push_back({.what = split ? combat_event::kind::interceptor_spent
                                        : combat_event::kind::interceptor_seen,
                          .x = unit.current_x,
                          .y = unit.current_y,
                          .sight = sight});
    }
    return unit;
}

}  // namespace korvanth
