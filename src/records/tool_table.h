// The build panel's eight tools and the one selected.
#pragma once

#include <cstdint>
#include <optional>

#include "records/tiles.h"

namespace korvanth {

// The tools in the panel's order: the three buildings, then what acts on a tile, the attack
// and the switch for the enemy messages.
enum class tool : std::uint8_t {
    build_aa_site,
    build_radar,
    build_missile_site,
    destroy,
    upgrade,
    clear,
    attack,
    toggle_messages,
};

constexpr int tool_count = 8;
// The tool at an index 0..7 of the build panel.
tool tool_at(int index);
// The kind a building tool lays; none for the other tools.
std::optional<tile_kind> laid_by(tool chosen);
// The price the cost line shows for a tool; empty: "N/A".
std::optional<int> shown_cost(tool chosen);

}  // namespace korvanth
