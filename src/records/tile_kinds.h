// The tile kinds and the tests on them: terrain, the buildings, and the upgraded kinds.
#pragma once

#include <cstdint>
#include <optional>

namespace korvanth {

enum class tile_kind : std::uint8_t {
    water,
    land,
    ruin,
    aa_site,
    upgraded_aa_site,  // two interceptors
    radar,
    missile_site,         // fires single missiles
    double_missile_site,  // fires double missiles
};

inline bool is_water(tile_kind kind) {
    return kind == tile_kind::water;
}
inline bool is_land(tile_kind kind) {
    return kind == tile_kind::land;
}
inline bool is_ruin(tile_kind kind) {
    return kind == tile_kind::ruin;
}
// Water, land and ruins are terrain; every other kind is a building.
inline bool is_building(tile_kind kind) {
    return !is_land(kind) && !is_water(kind) && !is_ruin(kind);
}
inline bool is_upgraded_type(tile_kind kind) {
    return kind == tile_kind::upgraded_aa_site || kind == tile_kind::double_missile_site;
}
inline bool is_radar(tile_kind kind) {
    return kind == tile_kind::radar;
}
// What an upgrade makes of an AA site or a missile site; no other kind has an upgrade.
inline std::optional<tile_kind> upgrade_of(tile_kind kind) {
    if (kind == tile_kind::aa_site) {
        return tile_kind::upgraded_aa_site;
    }
    if (kind == tile_kind::missile_site) {
        return tile_kind::double_missile_site;
    }
    return std::nullopt;
}

}  // namespace korvanth
