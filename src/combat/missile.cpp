// PLACEHOLDER: the missile flight is being written.
#include "combat/missile.h"

#include "shell/catalogue.h"

namespace korvanth {

missile_record attack_unit;
const std::map<std::string, int> attack_unit_damage = {{"m", 20}, {"m_upgraded", 40}};
const std::map<std::string, std::optional<int>> attack_unit_cost = {
    {"m", 4}, {"m_upgraded", 8}, {"blue", std::nullopt}, {"green", std::nullopt},
    {"r", std::nullopt}, {"a", std::nullopt}, {"a_upgraded", std::nullopt}, {"brown", std::nullopt}};

void reset_attack_unit() { attack_unit = missile_record{.image = assets.blank_image}; }
bool check_collision_missile(double, double, double, double) { return false; }
void missile_move(board1&, const std::vector<defense_unit>&, int) {}
void missile_move(board2&, const std::vector<defense_unit>&, int) {}

}  // namespace korvanth
