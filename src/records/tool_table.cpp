// The build panel's tools: icon, what each lays or does, and its price.
#include "records/tool_table.h"

#include "records/catalogue.h"

namespace korvanth {

int tool_image_list_index = 0;

tool_entry tool_at(int index) {
    // clang-format off
    switch (index) {
        case 0: return {assets.build_a, assets.green_a, 20};
        case 1: return {assets.build_r, assets.green_r, 50};
        case 2: return {assets.build_m, assets.green_m, 20};
        case 3: return {assets.build_destroy, assets.green, std::nullopt};
        case 4: return {assets.build_upgrade, std::string("upgrade"), 50};
        case 5: return {assets.build_clear, std::string("clear"), std::nullopt};
        case 6: return {assets.build_attack, std::string("attack"), std::nullopt};
        default: return {assets.build_messages, std::string("toggle-messages"), std::nullopt};
    }
    // clang-format on
}

}  // namespace korvanth
