// Recorded taunts after every flight, pausing the battle while they run.
#include "opponent/enemy_messages.h"

#include "board/tallies.h"
#include "opponent/enemy_words.h"
#include "records/catalogue.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

struct spoken_line {
    std::string_view file;
    std::string_view words;
};

const spoken_line spoken_lines[] = {
    {"enemy-message-best-aas.wav", enemy_words_best_aas},
    {"enemy-message-pass-your-aas.wav", enemy_words_pass_your_aas},
    {"enemy-message-how-fun-is-hardball.wav", enemy_words_how_fun_is_hardball},
    {"enemy-message-no-quarter.wav", enemy_words_no_quarter},
};

}  // namespace

std::string_view enemy_words_of(std::string_view message_file) {
    for (const spoken_line& line : spoken_lines) {
        if (line.file == message_file) {
            return line.words;
        }
    }
    return {};
}

void enemy_message(const std::string& message_file) {
    // A player 1 with no building left is beaten: nobody is left to taunt.
    if (match.settings.disable_messages || holds_no_building(match.player_1.map)) {
        return;
    }
    // A missing recording throws here and ends the game with the file's name.
    media_layer().play_file(asset_folder + "audio/" + message_file);
    match.settings.paused = true;
    match.settings.is_enemy_message = true;
    match.settings.enemy_words = enemy_words_of(message_file);
}

void enemy_message_after(const flight_end& end) {
    const bool computers_turn = end.turn_at_end == game_turn::player_2;
    if (end.shot_down) {
        enemy_message(computers_turn ? "enemy-message-best-aas.wav"
                                     : "enemy-message-pass-your-aas.wav");
    } else {
        enemy_message(computers_turn ? "enemy-message-how-fun-is-hardball.wav"
                                     : "enemy-message-no-quarter.wav");
    }
}

}  // namespace korvanth
