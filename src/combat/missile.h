// The one missile: its record, its launcher tables and its flight.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "combat/air_defence.h"
#include "records/match_state.h"
#include "records/tiles.h"

namespace korvanth {

struct missile_record {
    std::string building_type = tile_kind::m;  // the launcher's kind; empty: the blank launch
    int damage = 0;
    const korvanth::image* image = nullptr;
    double original_x = 0, original_y = 0;  // launch point
    double target_x = 0, target_y = 0;      // target_x 0: no target
    double current_x = 50, current_y = 0;
    double when_hit_y = 0;
    int duration = 0;  // above 50 the missile kicks back
};

extern missile_record attack_unit;

extern const std::map<std::string, int> attack_unit_damage;
extern const std::map<std::string, std::optional<int>> attack_unit_cost;  // empty: "N/A"

// Sets the missile record to its first values.
void reset_attack_unit();

// Arrival test: both differences under 2 pixels and a flight under way.
// in: mode
bool check_collision_missile(double x1, double y1, double x2, double y2);

// How a flight ended: its explosion had risen its full height.
struct flight_end {
    bool shot_down;      // the small explosion of an interceptor's hit, else the target's blast
    game_turn fired_by;  // the turn when it ended, before the end hands the turn on
};
// Told at the moment a flight ends, after the record is cleared and the turn handed on and
// before the step draws what is left; the battle frame asks for the enemy message there.
using flight_end_report = std::function<void(const flight_end&)>;

// One missile step against the target board; `report` hears of the end of the flight.
// in: mode, turn; out: mode, turn (at the end), the turn's score (blast); sounds: launch, blast
void missile_move(board1& target_grid, const std::vector<defense_unit>& defense, int radar_units,
                  const flight_end_report& report);
void missile_move(board2& target_grid, const std::vector<defense_unit>& defense, int radar_units,
                  const flight_end_report& report);

}  // namespace korvanth
