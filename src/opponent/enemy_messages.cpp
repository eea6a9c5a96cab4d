// Recorded taunts after every flight, pausing the battle while they run.
#include "opponent/enemy_messages.h"

#include "board/tallies.h"
#include "records/catalogue.h"
#include "records/match_state.h"

namespace korvanth {

void enemy_message(const std::string& message_file) {
    // A player 1 with no building left is beaten: nobody is left to taunt.
    if (game_settings.disable_messages || check_if_won(player_1.map)) {
        return;
    }
    // A missing recording throws here and ends the game with the file's name.
    media_layer().play_file(asset_folder + "audio/" + message_file);
    game_settings.paused = true;
    game_settings.is_enemy_message = true;
}

void enemy_message_after(const flight_end& end) {
    const bool computer_fired = end.fired_by == game_turn::player_2;
    if (end.shot_down) {
        enemy_message(computer_fired ? "enemy-message-best-aas.wav"
                                     : "enemy-message-pass-your-aas.wav");
    } else {
        enemy_message(computer_fired ? "enemy-message-how-fun-is-hardball.wav"
                                     : "enemy-message-no-quarter.wav");
    }
}

}  // namespace korvanth
