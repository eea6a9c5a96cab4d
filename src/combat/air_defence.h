// Interceptors: AA sites of the defending board fire, steer and hit the missile.
#pragma once

#include <vector>

#include "records/combat_events.h"
#include "records/flight.h"
#include "records/tiles.h"

namespace korvanth {

// One interceptor per AA site, two per upgraded AA site, in board order.
std::vector<defence_unit> find_aas(const board1& map);
std::vector<defence_unit> find_aas(const board2& map);
// The number of radars on the board.
int find_radars(const board1& map);
int find_radars(const board2& map);

// Engagement test: the AA position first, the missile second.
// in: turn
bool check_if_missile_is_close(double aa_x, double aa_y, double missile_x, double missile_y);
// Hit test: the missile first, the interceptor second.
// in: mode
bool check_collision_aa(double missile_x, double missile_y, double unit_x, double unit_y);

// One interceptor step; what it sounds and shows is raised in `events`, in order.
// in: turn, mode; out: turn (a single missile shot down); events: interceptor_fired,
// interceptor_seen, interceptor_hit, missile_seen, interceptor_spent
defence_unit& aa_move(defence_unit& defence_unit0, int radar_units, combat_events& events);

}  // namespace korvanth
