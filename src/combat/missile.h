// The one missile's flight, frame by frame, and how it ends.
#pragma once

#include <functional>

#include "combat/missile_record.h"
#include "records/match_state.h"
#include "records/tiles.h"

namespace korvanth {

// Arrival test: both differences under 2 pixels and a flight under way.
// in: mode
bool check_collision_missile(double x1, double y1, double x2, double y2);

// How a flight ended: its explosion had risen its full height.
struct flight_end {
    bool shot_down;  // the small explosion of an interceptor's hit, else the target's blast
    // Whose turn it was when the flight ended, before the end hands the turn on. Not always
    // who fired: a single missile shot down has handed the turn over already.
    game_turn turn_at_end;
};
// Told at the moment a flight ends, after the record is cleared and the turn handed on and
// before the step draws what is left; the battle frame asks for the enemy message there.
using flight_end_report = std::function<void(const flight_end&)>;

// One missile step against the target board; `report` hears of the end of the flight.
// in: mode, turn; out: mode, turn (at the end), the turn's score (blast); sounds: launch, blast
void missile_move(board1& target_grid, const flight_end_report& report);
void missile_move(board2& target_grid, const flight_end_report& report);

}  // namespace korvanth
