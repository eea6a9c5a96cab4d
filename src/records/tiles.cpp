// Tile kinds, their tables, and the hit and upgrade rules.
#include "records/tiles.h"

#include "records/catalogue.h"

namespace korvanth {

const std::map<std::string, int> building_hit_points_dict = {
    {tile_kind::a, 20},          {tile_kind::r, 20},          {tile_kind::m, 20},
    {tile_kind::a_upgraded, 20}, {tile_kind::m_upgraded, 20},
};

const std::map<std::string, int> building_cost = {
    {tile_kind::a, 20},
    {tile_kind::r, 50},
    {tile_kind::m, 20},
    {"upgrade", 50},
};

const image* image_of(const std::string& building_type) {
    if (building_type == tile_kind::blue)
        return assets.blue;
    if (building_type == tile_kind::green)
        return assets.green;
    if (building_type == tile_kind::brown)
        return assets.brown;
    if (building_type == tile_kind::a)
        return assets.green_a;
    if (building_type == tile_kind::a_upgraded)
        return assets.green_a_upgraded;
    if (building_type == tile_kind::r)
        return assets.green_r;
    if (building_type == tile_kind::m)
        return assets.green_m;
    if (building_type == tile_kind::m_upgraded)
        return assets.green_m_upgraded;
    return nullptr;
}

namespace {
// Both boards wreck alike: at 0 hit points or below the tile is a ruin. True when wrecked.
template <class Tile>
bool take_hit(Tile& tile, int damage) {
    tile.hit_points -= damage;
    if (tile.hit_points > 0) {
        return false;
    }
    tile.image = assets.brown;
    tile.building_type = tile_kind::brown;
    return true;
}
}  // namespace

void tile_player1::hit(int damage) {
    if (take_hit(*this, damage)) {
        upgrade = nullptr;  // a ruin has no upgrade, launches nothing and counts as plain
        upgraded = false;
        attack_unit = false;
    }
}

const image* tile_player1::upgrade_building() {
    if (building_type == tile_kind::a) {
        upgrade = assets.green_a_upgraded;
    } else if (building_type == tile_kind::m) {
        upgrade = assets.green_m_upgraded;
    } else {
        return nullptr;  // no upgrade path: nothing changes and there is no new image
    }
    building_type += tile_kind::upgraded_suffix;
    hit_points = building_hit_points_dict.at(building_type);
    upgraded = true;
    return upgrade;
}

void tile_player2::hit(int damage) {
    take_hit(*this, damage);
}

}  // namespace korvanth
