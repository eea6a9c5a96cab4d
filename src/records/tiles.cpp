// Tile kinds, their tables, and the hit and upgrade rules.
#include "records/tiles.h"

namespace korvanth {

const std::map<tile_kind, int> building_hit_points_dict = {
    {tile_kind::aa_site, 20},
    {tile_kind::radar, 20},
    {tile_kind::missile_site, 20},
    {tile_kind::upgraded_aa_site, 20},
    {tile_kind::double_missile_site, 20},
};

const std::map<tile_kind, int> building_cost = {
    {tile_kind::aa_site, 20},
    {tile_kind::radar, 50},
    {tile_kind::missile_site, 20},
};

namespace {
// Both boards wreck alike: at 0 hit points or below the tile is a ruin. True when wrecked.
template <class Tile>
bool take_hit(Tile& tile, int damage) {
    tile.hit_points -= damage;
    if (tile.hit_points > 0) {
        return false;
    }
    tile.kind = tile_kind::ruin;
    return true;
}

// An AA site or a missile site becomes its upgraded kind with fresh hit points.
template <class Tile>
bool upgrade_tile(Tile& tile) {
    const std::optional<tile_kind> upgraded_kind = upgrade_of(tile.kind);
    if (!upgraded_kind) {
        return false;
    }
    tile.kind = *upgraded_kind;
    tile.hit_points = building_hit_points_dict.at(tile.kind);
    tile.upgraded = true;
    return true;
}
}  // namespace

void tile_player1::hit(int damage) {
    if (take_hit(*this, damage)) {
        upgraded = false;  // a ruin launches nothing and counts as plain
        launcher = false;
    }
}

bool tile_player1::upgrade_building() {
    return upgrade_tile(*this);
}

// The computer never sets the flags; a versus player's board loses them as player 1's does.
void tile_player2::hit(int damage) {
    if (take_hit(*this, damage)) {
        upgraded = false;
        launcher = false;
    }
}

bool tile_player2::upgrade_building() {
    return upgrade_tile(*this);
}

}  // namespace korvanth
