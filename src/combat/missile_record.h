// The one missile's record and its launcher tables: what the tools, the interceptors, the
// blast and the computer read and set about the missile.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "records/tiles.h"

namespace korvanth {

// What the missile carries: nothing (the blank launch), one warhead or two. An interceptor
// that hits a double missile leaves a single one.
enum class warhead : std::uint8_t { blank, single, twin };

// What a launcher of this kind fires: a missile site single missiles, a double missile site
// double ones; any other kind fires a dud.
warhead warhead_of(tile_kind launcher);

struct missile_record {
    warhead kind = warhead::single;
    int damage = 0;
    const korvanth::image* image = nullptr;
    double original_x = 0, original_y = 0;  // launch point
    double target_x = 0, target_y = 0;      // target_x 0: no target
    double current_x = 50, current_y = 0;
    double when_hit_y = 0;
    int duration = 0;  // above 50 the missile kicks back
};

extern missile_record attack_unit;

extern const std::map<tile_kind, int> attack_unit_damage;
extern const std::map<tile_kind, std::optional<int>> attack_unit_cost;  // empty: "N/A"

// What launching this missile costs: the launch cost of its launcher; nothing for a blank.
std::optional<int> launch_cost(warhead kind);

// Sets the missile record to its first values.
void reset_attack_unit();

}  // namespace korvanth
