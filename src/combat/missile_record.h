// The one missile's record and its launcher tables: what the tools, the interceptors, the
// blast and the computer read and set about the missile.
#pragma once

#include <map>
#include <optional>
#include <string>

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

}  // namespace korvanth
