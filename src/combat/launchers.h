// The launchers: what a missile site and a double missile site fire, what it does and costs.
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

extern const std::map<tile_kind, int> launcher_damage;
extern const std::map<tile_kind, std::optional<int>> launcher_cost;  // empty: "N/A"

// What launching this missile costs: the launch cost of its launcher; nothing for a blank.
std::optional<int> launch_cost(warhead kind);

}  // namespace korvanth
