// The build panel's tools: their order and prices.
#include "records/tool_table.h"

namespace korvanth {

tool tool_at(int index) {
    if (index < 0 || index >= tool_count) {
        return tool::toggle_messages;  // the panel's last entry takes any stray index
    }
    return static_cast<tool>(index);
}

std::optional<tile_kind> laid_by(tool chosen) {
    switch (chosen) {
        case tool::build_aa_site:
            return tile_kind::aa_site;
        case tool::build_radar:
            return tile_kind::radar;
        case tool::build_missile_site:
            return tile_kind::missile_site;
        default:
            return std::nullopt;
    }
}

// The panel shows what the tool charges.
std::optional<int> shown_cost(tool chosen) {
    if (const std::optional<tile_kind> kind = laid_by(chosen)) {
        return building_cost.at(*kind);
    }
    if (chosen == tool::upgrade) {
        return upgrade_cost;
    }
    return std::nullopt;
}

}  // namespace korvanth
