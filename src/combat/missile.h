// The one missile: its record, its launcher tables and its flight.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/tiles.h"
#include "combat/air_defence.h"

namespace korvanth {

struct missile_record {
    std::string building_type = "m";  // "m", "m_upgraded", or empty for the blank launch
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
bool check_collision_missile(double x1, double y1, double x2, double y2);

// One missile step against the target board.
void missile_move(board1& target_grid, const std::vector<defense_unit>& defense, int radar_units);
void missile_move(board2& target_grid, const std::vector<defense_unit>& defense, int radar_units);

}  // namespace korvanth
