// What is in the air: the one missile and the defending board's interceptors.
#pragma once

#include <cstdint>

#include "records/tile_kinds.h"

namespace korvanth {

// What the missile carries: nothing (the blank launch), one warhead or two. An interceptor
// that hits a double missile leaves a single one.
enum class warhead : std::uint8_t { blank, single, twin };

// Where the flight stands. Unseen: nothing shows, before a launch, after one, and all through
// a blank launch. Shot down: an interceptor's small explosion rises; blast: the target's.
enum class missile_phase : std::uint8_t { unseen, flying, shot_down, blast };
// The picture a flying missile shows. It is set with the phase, not with the warhead: a
// launcher chosen while a flight goes on changes the warhead and leaves the picture.
enum class missile_look : std::uint8_t { single, twin };
// Whose missile the picture shows: the computer's flies mirrored.
enum class missile_side : std::uint8_t { player_1, player_2 };

// What a look at the missile shows: its phase and, while it flies, its look and side.
struct missile_sight {
    missile_phase phase = missile_phase::unseen;
    missile_look look = missile_look::single;
    missile_side side = missile_side::player_1;
};

struct missile_record {
    warhead kind = warhead::single;
    int damage = 0;
    missile_phase phase = missile_phase::unseen;
    missile_look look = missile_look::single;    // while flying
    missile_side side = missile_side::player_1;  // while flying
    double original_x = 0, original_y = 0;       // launch point
    double target_x = 0, target_y = 0;           // target_x 0: no target
    double current_x = 50, current_y = 0;
    double when_hit_y = 0;
    int duration = 0;  // above 50 the missile kicks back
    friend bool operator==(const missile_record&, const missile_record&) = default;
};

// The missile takes off, or flies on, showing this side's picture with one warhead or two.
inline void show_flying(missile_record& m, missile_side side, missile_look look) {
    m.phase = missile_phase::flying;
    m.side = side;
    m.look = look;
}

// Shot down or arrived: the explosion rises in place and the missile flies no more.
inline bool exploding(const missile_record& m) {
    return m.phase == missile_phase::shot_down || m.phase == missile_phase::blast;
}

// The missile as a look at it now shows it.
inline missile_sight sight_of(const missile_record& m) {
    return {.phase = m.phase, .look = m.look, .side = m.side};
}

struct defence_unit {
    tile_kind kind = tile_kind::aa_site;    // the same for both kinds of AA site
    double original_x = 0, original_y = 0;  // the AA position
    double target_x = 0, target_y = 0;      // the missile when last engaged; target_x 0: none
    double current_x = 0, current_y = 0;
    bool fired = false;
    friend bool operator==(const defence_unit&, const defence_unit&) = default;
};

}  // namespace korvanth
