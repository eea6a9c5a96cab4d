// Recorded games without a window: the frames' rules alone, or the frame loop on the recording
// fake.
#include "replay/headless.h"

#include <sstream>

#include "combat/missile.h"
#include "platform/random.h"
#include "records/match_state.h"
#include "replay/replay_media.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"
#include "support/board_alphabet.h"

namespace korvanth::tests {

namespace {

// Plays games with no window and writes out how they stand as text. One way drives whole frames
// through a media layer that records its calls, and the other feeds a recording's events straight
// to the frame rules with no layer at all. Both work on the game's global state, so each seeds the
// random numbers and sets the game up before its first frame, and two games cannot run side by
// side.
const char* screen_name(screen s) {
    switch (s) {
        case screen::title:
            return "title";
        case screen::battle:
            return "battle";
        case screen::game_over:
            return "game_over";
        case screen::level_beaten:
        case screen::level_beaten_and_lost:  // the screen shown is the level-beaten one
            return "level_beaten";
        case screen::versus_over:
            return "versus_over";
    }
    return "?";
}

const char* mode_name(game_mode m) {
    switch (m) {
        case game_mode::build:
            return "build";
        case game_mode::attack:
            return "attack";
        case game_mode::attacking:
            return "attacking";
        case game_mode::attack_launch:
            return "attack_launch";
    }
    return "?";
}

// Six rows: the kinds as letters, then every tile's hit points.
template <class Tile>
void write_board(std::ostringstream& out, const std::vector<Tile>& map) {
    // Expects whole rows: a map whose size is no multiple of board_side would be read past its end
    // in the last one.
    for (std::size_t row = 0; row * board_side < map.size(); ++row) {
        std::string letters, points;
        for (std::size_t column = 0; column < board_side; ++column) {
            const Tile& tile = map[row * board_side + column];
            letters += letter_of_kind(tile.kind);
            points += ' ' + std::to_string(tile.hit_points);
        }
        out << "  " << letters << " " << points << "\n";
    }
}

}  // namespace

std::string end_state() {
    std::ostringstream out;
    out << "screen " << screen_name(selected_screen()) << "\n"
        << "mode " << mode_name(match.flow.mode) << " turn "
        << (match.flow.turn == game_turn::player_1 ? "player_1" : "player_2") << " paused "
        << match.flow.paused << "\n"
        << "round " << match.flow.round << " time " << match.flow.time << "\n"
        << "player 1 funds " << match.player_1.funds << " score " << match.player_1.score << "\n";
    write_board(out, match.player_1.map);
    out << (match.versus ? "player 2 funds " : "computer funds ") << match.player_2.funds
        << " score " << match.player_2.score << "\n";
    write_board(out, match.player_2.map);
    // The winner is written only once a versus game is over.
    if (match.versus && selected_screen() == screen::versus_over) {
        out << "winner " << (match.winner == game_turn::player_1 ? "player_1" : "player_2") << "\n";
    }
    return out.str();
}

headless_game::headless_game(recording_media& fake, media& layer, std::uint32_t seed)
    : fake_(fake) {
    set_random_source(nullptr);
    seed_random(seed);
    set_media_layer(&layer);
    start_up(layer);
    // Drops the calls made during start-up, so the first frame's record holds only its own.
    fake_.clear();
}

headless_game::~headless_game() {
    // The layer belongs to the caller and may go away next, so the global pointer must not outlive
    // this game.
    set_media_layer(nullptr);
}

bool headless_game::frame(const std::function<void()>& look) {
    if (run_frame() == frame_end::quit) {
        media_layer().shut_down();  // as the game's loop does after a frame that quits
        ended_ = true;
    }
    if (look) {
        // Runs before the record is cleared, so it sees this frame's calls, including the shutting
        // down after a quit.
        look();
    }
    fake_.clear();  // a long game would keep every call otherwise
    return !ended_;
}

replay_result replay_headless(const recording& played) {
    set_media_layer(nullptr);  // the rules alone: a call to any screen would throw
    set_random_source(nullptr);
    seed_random(played.seed);
    set_first_values();
    match.versus = played.versus;
    frame_sight sight;
    replay_result result;
    std::size_t next = 0;  // the first recorded frame not yet run
    const std::vector<input_event> none;
    for (std::uint32_t frame = 0; frame < played.end; ++frame) {
        // Needs the recorded frames in rising order with no number twice, since a number already
        // passed would hold up all that follow. With frames 3 and 7 recorded and an end of 10,
        // frames 0 to 9 run and only those two get events.
        const bool recorded = next < played.frames.size() && played.frames[next].number == frame;
        // Counted before the step, so a quit in frame 4 gives 5 frames run.
        ++result.frames_run;
        if (step_frame(recorded ? played.frames[next++].events : none, sight) == frame_end::quit) {
            break;
        }
    }
    result.state = end_state();
    return result;
}

}  // namespace korvanth::tests
