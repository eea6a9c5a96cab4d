// PLACEHOLDER: the battle frame is being written.
#include "shell/battle_frame.h"

#include "shell/catalogue.h"
#include "shell/match_state.h"

namespace korvanth {

int warning_image_timer = 0;
int funds_timer = 0;
int enemy_message_timer = 0;
int game_timer = 0;
int attack_timer = 0;
std::optional<int> current_cost;
std::vector<defense_unit> defense_units;
int radar_units = 0;

tool_entry tool_at(int index) {
    switch (index) {
        case 0: return {assets.build_a, assets.green_a, 20};
        case 1: return {assets.build_r, assets.green_r, 50};
        case 2: return {assets.build_m, assets.green_m, 20};
        case 3: return {assets.build_destroy, assets.green, std::nullopt};
        case 4: return {assets.build_upgrade, std::string("upgrade"), 50};
        case 5: return {assets.build_clear, std::string("clear"), std::nullopt};
        case 6: return {assets.build_attack, std::string("attack"), std::nullopt};
        default: return {assets.build_messages, std::string("toggle-messages"), std::nullopt};
    }
}

void reset_battle_frame_state() {
    warning_image_timer = funds_timer = enemy_message_timer = game_timer = attack_timer = 0;
    current_cost.reset();
    defense_units = find_aas(player_2.map);
    radar_units = find_radars(player_2.map);
}

void battle_frame() {}

}  // namespace korvanth
