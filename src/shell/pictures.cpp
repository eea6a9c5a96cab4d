// The pictures the screens draw, chosen from the records' state.
#include "shell/pictures.h"

#include "shell/catalogue.h"

namespace korvanth {

// Each case returns, so the null at the end is reached only by a kind without a case. A new
// tile_kind needs its picture added here as well as in the catalogue.
const image* image_of(tile_kind kind) {
    switch (kind) {
        case tile_kind::water:
            return assets.blue;
        case tile_kind::land:
            return assets.green;
        case tile_kind::ruin:
            return assets.brown;
        case tile_kind::aa_site:
            return assets.green_a;
        case tile_kind::upgraded_aa_site:
            return assets.green_a_upgraded;
        case tile_kind::radar:
            return assets.green_r;
        case tile_kind::missile_site:
            return assets.green_m;
        case tile_kind::double_missile_site:
            return assets.green_m_upgraded;
    }
    return nullptr;
}

// Works like image_of: a tool without a case gets null, not the blank picture.
const image* icon_of(tool chosen) {
    switch (chosen) {
        case tool::build_aa_site:
            return assets.build_a;
        case tool::build_radar:
            return assets.build_r;
        case tool::build_missile_site:
            return assets.build_m;
        case tool::destroy:
            return assets.build_destroy;
        case tool::upgrade:
            return assets.build_upgrade;
        case tool::clear:
            return assets.build_clear;
        case tool::attack:
            return assets.build_attack;
        case tool::toggle_messages:
            return assets.build_messages;
    }
    return nullptr;
}

// Only the attack look is tested, so whatever else cursor_look holds gets the build cursor.
const image* cursor_picture(cursor_look look) {
    return look == cursor_look::attack ? assets.attack_highlighter : assets.build_highlighter;
}

// Unlike image_of and icon_of, this answers with the blank picture both for no warning and for a
// kind without a case, so once the catalogue is loaded a caller can draw the result without
// testing it.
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

// The phase decides first; side and look count only while the missile flies. A flying twin of
// player_1 gets missile_blue_double, the same missile from the other side gets
// missile_blue_double_mirrored, and once either is shot down both get missile_explosion.
const image* missile_picture(const missile_sight& sight) {
    switch (sight.phase) {
        case missile_phase::unseen:
            // show_combat draws a picture for each missile_seen event without looking at the
            // phase, so an unseen missile has to yield something drawable.
            return assets.blank_image;
        case missile_phase::flying:
            if (sight.side == missile_side::player_1) {
                return sight.look == missile_look::twin ? assets.missile_blue_double
                                                        : assets.missile_blue;
            }
            // Reached for a side other than player_1, whose missiles have returned above.
            return sight.look == missile_look::twin ? assets.missile_blue_double_mirrored
                                                    : assets.missile_blue_mirrored;
        case missile_phase::shot_down:
            return assets.missile_explosion;
        case missile_phase::blast:
            return assets.big_explosion;
    }
    return assets.blank_image;
}

// For callers that hold the whole record: sight_of reduces it to side, look and phase, and the
// overload above makes the choice, so both routes give the same picture.
const image* missile_picture(const missile_record& m) {
    return missile_picture(sight_of(m));
}

// `defender` is the side that fires the interceptor, not the one whose missile it meets. The
// mirroring is the reverse of missile_picture: here player_2 gets the picture as loaded and
// player_1 the mirrored one, because an interceptor flies against the missile.
const image* interceptor_picture(missile_side defender) {
    return defender == missile_side::player_2 ? assets.missile_white
                                              : assets.missile_white_mirrored;
}

}  // namespace korvanth
