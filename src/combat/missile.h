// The one missile's flight, frame by frame, and how it ends.
#pragma once

#include "combat/launchers.h"
#include "records/combat_events.h"
#include "records/match_state.h"
#include "records/tiles.h"

namespace korvanth {

// Arrival test: both differences under 2 pixels and a flight under way.
// in: mode
bool check_collision_missile(double x1, double y1, double x2, double y2);

// One missile step against the target board; what it sounds, shows and how the flight ends is
// raised in `events`, in order.
// in: mode, turn; out: mode, turn (at the end), the turn's score (blast); events: launch,
// missile_seen, blast, flight_ended
void missile_move(board1& target_grid, combat_events& events);
void missile_move(board2& target_grid, combat_events& events);

}  // namespace korvanth
