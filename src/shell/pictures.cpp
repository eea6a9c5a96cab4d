// The pictures the screens draw, chosen from the records' state.
#include "shell/pictures.h"

#include "records/catalogue.h"

namespace korvanth {

const image* missile_picture(const missile_sight& sight) {
    switch (sight.phase) {
        case missile_phase::unseen:
            return assets.blank_image;
        case missile_phase::flying:
            if (sight.side == missile_side::player_1) {
                return sight.look == missile_look::twin ? assets.missile_blue_double
                                                        : assets.missile_blue;
            }
            return sight.look == missile_look::twin ? assets.missile_blue_double_mirrored
                                                    : assets.missile_blue_mirrored;
        case missile_phase::shot_down:
            return assets.missile_explosion;
        case missile_phase::blast:
            return assets.big_explosion;
    }
    return assets.blank_image;
}

const image* missile_picture(const missile_record& m) {
    return missile_picture(sight_of(m));
}

const image* interceptor_picture(missile_side defender) {
    return defender == missile_side::player_2 ? assets.missile_white
                                              : assets.missile_white_mirrored;
}

}  // namespace korvanth
