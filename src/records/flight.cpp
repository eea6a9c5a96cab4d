// The missile's picture, chosen from its phase, look and side where it is drawn.
#include "records/flight.h"

#include "records/catalogue.h"

namespace korvanth {

// Side and look count only while the missile flies; the other phases ignore whatever values were
// left in them.
const image* missile_picture(const missile_record& m) {
    switch (m.phase) {
        case missile_phase::unseen:
            return assets.blank_image;
        case missile_phase::flying:
            if (m.side == missile_side::player_1) {
                return m.look == missile_look::twin ? assets.missile_blue_double
                                                    : assets.missile_blue;
            }
            return m.look == missile_look::twin ? assets.missile_blue_double_mirrored
                                                : assets.missile_blue_mirrored;
        case missile_phase::shot_down:
            return assets.missile_explosion;
        case missile_phase::blast:
            return assets.big_explosion;
    }
    // Reached only by a value outside the four named phases. With no default case, a compiler can
    // warn when a new phase is not handled above.
    return assets.blank_image;
}

}  // namespace korvanth
