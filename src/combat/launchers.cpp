// The launchers' tables.
#include "combat/launchers.h"

namespace korvanth {

// Holds the two launchers only: at() with any other kind throws.
const std::map<tile_kind, int> launcher_damage = {{tile_kind::missile_site, 20},
                                                  {tile_kind::double_missile_site, 40}};
// An empty value marks a kind that launches nothing, which is different from a cost of 0.
const std::map<tile_kind, std::optional<int>> launcher_cost = {
    {tile_kind::missile_site, 4},
    {tile_kind::double_missile_site, 8},
    {tile_kind::water, std::nullopt},
    {tile_kind::land, std::nullopt},
    {tile_kind::radar, std::nullopt},
    {tile_kind::aa_site, std::nullopt},
    {tile_kind::upgraded_aa_site, std::nullopt},
    {tile_kind::ruin, std::nullopt}};

warhead warhead_of(tile_kind launcher) {
    switch (launcher) {
        case tile_kind::missile_site:
            return warhead::single;
        case tile_kind::double_missile_site:
            return warhead::twin;
        default:
            return warhead::blank;
    }
}

// Prices are read from launcher_cost, so a change there carries over, but both launcher keys must
// stay or at() throws. A twin costs 8; a blank leaves the switch and returns the empty value.
std::optional<int> launch_cost(warhead kind) {
    switch (kind) {
        case warhead::single:
            return launcher_cost.at(tile_kind::missile_site);
        case warhead::twin:
            return launcher_cost.at(tile_kind::double_missile_site);
        case warhead::blank:
            break;
    }
    return std::nullopt;
}

}  // namespace korvanth
