// The tile kinds in the rules' own words, and the tests on them. A tile's building_type holds
// one of these words (the missile record's holds a launcher's); the rules compare them as text.
#pragma once

#include <string>

namespace korvanth {

namespace tile_kind {
inline constexpr char blue[] = "blue";              // water
inline constexpr char green[] = "green";            // land
inline constexpr char brown[] = "brown";            // a ruin
inline constexpr char a[] = "a";                    // AA site
inline constexpr char a_upgraded[] = "a_upgraded";  // AA site with two interceptors
inline constexpr char r[] = "r";                    // radar
inline constexpr char m[] = "m";                    // missile site: single missiles
inline constexpr char m_upgraded[] = "m_upgraded";  // missile site: double missiles
inline constexpr char upgraded_suffix[] = "_upgraded";
}  // namespace tile_kind

inline bool is_water(const std::string& kind) {
    return kind == tile_kind::blue;
}
inline bool is_land(const std::string& kind) {
    return kind == tile_kind::green;
}
inline bool is_ruin(const std::string& kind) {
    return kind == tile_kind::brown;
}
// Water, land and ruins are terrain; every other kind is a building.
inline bool is_building(const std::string& kind) {
    return !is_land(kind) && !is_water(kind) && !is_ruin(kind);
}
// An upgraded kind contains "_upgraded" anywhere.
inline bool is_upgraded_type(const std::string& kind) {
    return kind.find(tile_kind::upgraded_suffix) != std::string::npos;
}
inline bool is_radar(const std::string& kind) {
    return kind == tile_kind::r;
}

}  // namespace korvanth
