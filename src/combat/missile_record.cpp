// The one missile's record and its launcher tables.
#include "combat/missile_record.h"

#include "records/catalogue.h"

namespace korvanth {

// Holds one mutable missile record shared by the program, with fixed tables of damage and cost
// looked up by kind.
missile_record attack_unit;
const std::map<std::string, int> attack_unit_damage = {{tile_kind::m, 20},
                                                       {tile_kind::m_upgraded, 40}};
const std::map<std::string, std::optional<int>> attack_unit_cost = {
    {tile_kind::m, 4},
    {tile_kind::m_upgraded, 8},
    {tile_kind::blue, std::nullopt},
    {tile_kind::green, std::nullopt},
    {tile_kind::r, std::nullopt},
    {tile_kind::a, std::nullopt},
    {tile_kind::a_upgraded, std::nullopt},
    {tile_kind::brown, std::nullopt}};

// Assigns a whole new record, so fields other than the image fall back to their defaults and
// nothing carries over.
void reset_attack_unit() {
    attack_unit = missile_record{.image = assets.blank_image};
}

}  // namespace korvanth
