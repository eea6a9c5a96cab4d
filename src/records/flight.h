// What is in the air: the one missile and the defending board's interceptors.
#pragma once

#include <cstdint>

#include "platform/media.h"
#include "records/tile_kinds.h"

namespace korvanth {

// What the missile carries: nothing (the blank launch), one warhead or two. An interceptor
// that hits a double missile leaves a single one.
enum class warhead : std::uint8_t { blank, single, twin };

struct missile_record {
    warhead kind = warhead::single;
    int damage = 0;
    const korvanth::image* image = nullptr;
    double original_x = 0, original_y = 0;  // launch point
    double target_x = 0, target_y = 0;      // target_x 0: no target
    double current_x = 50, current_y = 0;
    double when_hit_y = 0;
    int duration = 0;  // above 50 the missile kicks back
};

struct defense_unit {
    tile_kind kind = tile_kind::aa_site;  // the same for both kinds of AA site
    const korvanth::image* image = nullptr;
    double original_x = 0, original_y = 0;  // the AA position
    double target_x = 0, target_y = 0;      // the missile when last engaged; target_x 0: none
    double current_x = 0, current_y = 0;
    bool fired = false;
};

}  // namespace korvanth
