// The one missile's record and its launcher tables: what the tools, the interceptors, the
// blast and the computer read and set about the missile.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "records/flight.h"
#include "records/tiles.h"

namespace korvanth {

// What a launcher of this kind fires: a missile site single missiles, a double missile site
// double ones; any other kind fires a dud.
warhead warhead_of(tile_kind launcher);

extern const std::map<tile_kind, int> attack_unit_damage;
extern const std::map<tile_kind, std::optional<int>> attack_unit_cost;  // empty: "N/A"

// What launching this missile costs: the launch cost of its launcher; nothing for a blank.
std::optional<int> launch_cost(warhead kind);

// Sets the missile record to its first values.
void reset_attack_unit();

}  // namespace korvanth
