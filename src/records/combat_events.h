// What the combat step raised in one frame, in the order it happened. The rules change the match
// record and hand these up; the battle frame plays the sounds and draws the pictures in this very
// order. A picture's place and look are taken when it is raised: the missile and the
// interceptors move on later in the same frame. A tile that changes kind after the frame drew
// the boards says what it was, so the boards are drawn as they stood.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/flight.h"
#include "records/match_state.h"

namespace korvanth {

// How a flight ended: its explosion had risen its full height.
struct flight_end {
    bool shot_down = false;  // the small explosion of an interceptor's hit, else the target's blast
    // Whose turn it was when the flight ended, before the end hands the turn on. Not always
    // who fired: a single missile shot down has handed the turn over already.
    game_turn turn_at_end = game_turn::player_1;
};

struct combat_event {
    enum class kind : std::uint8_t {
        launch,             // the missile leaves its launch point
        missile_seen,       // the missile as it stood: `sight` at (x, y)
        blast,              // the missile reached its target and the block round it is struck
        interceptor_fired,  // an AA site fires its interceptor
        interceptor_seen,   // an interceptor at (x, y); `sight.side` is the side it defends
        interceptor_spent,  // nothing at (x, y): the interceptor split a double missile
        interceptor_hit,    // an interceptor reached the missile
        flight_ended,       // `ended` says how
        enemy_message,      // the recording `message` starts
        tile_changed,       // the tile at (x, y) of `board` changes kind: it was `was`
    } what;
    double x = 0, y = 0;
    missile_sight sight{};
    flight_end ended{};
    std::string_view message;  // a file under the audio folder, of static storage
    tile_kind was = tile_kind::water;
    std::uint8_t board = 0;  // 1: player 1's, 2: the computer's (player 2's)
};

using combat_events = std::vector<combat_event>;

// Raised just before `tile`, of player 1's board or the computer's, changes kind.
template <class Tile>
combat_event tile_changed(const Tile& tile) {
    return {.what = combat_event::kind::tile_changed,
            .x = static_cast<double>(tile.x),
            .y = static_cast<double>(tile.y),
            .was = tile.kind,
            .board = std::is_same_v<Tile, tile_player1> ? std::uint8_t{1} : std::uint8_t{2}};
}

}  // namespace korvanth
