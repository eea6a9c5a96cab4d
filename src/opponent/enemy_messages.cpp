// Recorded taunts after every flight, pausing the battle while they run.
#include "opponent/enemy_messages.h"

#include <algorithm>

#include "shell/catalogue.h"
#include "shell/match_state.h"

namespace korvanth {

namespace {

// A board of water, land and ruins alone: player 1 is beaten, nobody is left to taunt.
bool player_1_defeated() {
    return std::none_of(player_1.map.begin(), player_1.map.end(),
                        [](const tile_player1& tile) { return is_building(tile.building_type); });
}

}  // namespace

void enemy_message(const std::string& message_file) {
    if (game_settings.disable_messages || player_1_defeated()) {
        return;
    }
    // A missing recording throws here and ends the game with the file's name.
    media_layer().play_file(asset_folder + "audio/" + message_file);
    game_settings.paused = true;
    game_settings.is_enemy_message = true;
}

}  // namespace korvanth
