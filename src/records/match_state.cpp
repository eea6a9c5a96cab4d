// The one match record.
#include "records/match_state.h"

#include "records/catalogue.h"

namespace korvanth {

match_record match;

void hand_turn_to(game_turn next) {
    match.settings.turn = next;
}

bool in_attack_mode() {
    return match.settings.mode != game_mode::build;
}

const image* cursor_picture(cursor_look look) {
    return look == cursor_look::attack ? assets.attack_highlighter : assets.build_highlighter;
}

const image* warning_picture(warning_kind shown) {
    switch (shown) {
        case warning_kind::none:
            return assets.blank_image;
        case warning_kind::cannot_build_on_water:
            return assets.cannot_build_on_water;
        case warning_kind::cannot_build_on_building:
            return assets.cannot_build_on_building;
        case warning_kind::cannot_build_on_brown:
            return assets.cannot_build_on_brown;
        case warning_kind::cannot_destroy_land:
            return assets.cannot_destroy_land;
        case warning_kind::cannot_destroy_water:
            return assets.cannot_destroy_water;
        case warning_kind::cannot_upgrade_building:
            return assets.cannot_upgrade_building;
        case warning_kind::cannot_upgrade_already_upgraded_building:
            return assets.cannot_upgrade_already_upgraded_building;
        case warning_kind::cannot_upgrade_water:
            return assets.cannot_upgrade_water;
        case warning_kind::cannot_upgrade_land:
            return assets.cannot_upgrade_land;
        case warning_kind::do_not_need_to_clear_land:
            return assets.do_not_need_to_clear_land;
        case warning_kind::cannot_clear_water:
            return assets.cannot_clear_water;
        case warning_kind::do_not_use_clear_to_clear_building:
            return assets.do_not_use_clear_to_clear_building;
        case warning_kind::unit_does_not_attack:
            return assets.unit_does_not_attack;
    }
    return assets.blank_image;
}

}  // namespace korvanth
