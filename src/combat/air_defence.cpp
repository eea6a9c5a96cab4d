// PLACEHOLDER: the air defence is being written.
#include "combat/air_defence.h"

namespace korvanth {

std::vector<defense_unit> find_aas(const board1&) { return {}; }
std::vector<defense_unit> find_aas(const board2&) { return {}; }
int find_radars(const board1&) { return 0; }
int find_radars(const board2&) { return 0; }
bool check_if_missile_is_close(double, double, double, double) { return false; }
bool check_collision_aa(double, double, double, double) { return false; }
defense_unit& aa_move(defense_unit& unit, int) { return unit; }

}  // namespace korvanth
