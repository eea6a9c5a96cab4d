// Recorded taunts after every flight, pausing the battle while they run.
#include "opponent/enemy_messages.h"

#include <algorithm>

#include "board/tallies.h"
#include "opponent/enemy_words.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

// Chooses a taunt for a finished flight, pauses the match and raises the taunt as an event.
// enemy_message_after finds the end of the flight, message_after names the recording from it, and
// enemy_message looks up the words in the table, sets the shared match flow and adds the event.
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
    // A name outside the table yields empty words, but enemy_message still pauses and raises its
    // event.
    return {};
}

void enemy_message(std::string_view message_file, combat_events& events) {
    // A player 1 with no building left is beaten: nobody is left to taunt.
    if (match.flow.disable_messages || holds_no_building(match.player_1.map)) {
        return;
    }
    match.flow.paused = true;
    match.flow.is_enemy_message = true;
    match.flow.enemy_words = enemy_words_of(message_file);
    events.push_back({.what = combat_event::kind::enemy_message, .message = message_file});
}

namespace {
// The views returned are of string literals, so they stay valid for as long as the event carries
// them.
std::string_view message_after(const flight_end& end) {
    const bool computers_turn = end.turn_at_end == game_turn::player_2;
    if (end.shot_down) {
        return computers_turn ? "enemy-message-best-aas.wav" : "enemy-message-pass-your-aas.wav";
    }
    return computers_turn ? "enemy-message-how-fun-is-hardball.wav"
                          : "enemy-message-no-quarter.wav";
}
}  // namespace

void enemy_message_after(combat_events& events) {
    const auto end = std::find_if(events.begin(), events.end(), [](const combat_event& e) {
        return e.what == combat_event::kind::flight_ended;
    });
    if (end == events.end()) {
        return;
    }
    // The message gets a list of its own because enemy_message appends, which would put it last in
    // events. If enemy_message declines, this list stays empty and the insert adds nothing.
    combat_events message;
    enemy_message(message_after(end->ended), message);
    events.insert(end + 1, message.begin(), message.end());
}

}  // namespace korvanth
