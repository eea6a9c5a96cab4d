// Round progression and the end of a battle: into battle, resignation, the next round's funds,
// and the loss and win tests.
#include "board/rounds.h"

#include "board/computer_board.h"
#include "board/layouts.h"
#include "board/tallies.h"
#include "records/match_state.h"

namespace korvanth {

void start_versus_match() {
    const int menu_index = match.menu_index;
    match = match_record{};
    match.versus = true;
    match.menu_index = menu_index;
    match.flow.shown = screen::battle;
    make_player_1_map();  // round 0: a versus match is one board
    make_turned_player_2_map();
    match.player_1.funds = first_funds_player_1;
    match.player_2.funds = first_funds_player_1;  // the same purse for both
}

void start_battle() {
    if (match.versus) {
        return start_versus_match();
    }
    hand_turn_to(game_turn::player_1);
    const screen left = match.flow.shown;
    match.flow.shown = screen::battle;
    if (left == screen::level_beaten || left == screen::level_beaten_and_lost) {
        match.player_1.funds = funds_for_next_round(match.player_1.score);
        match.player_1.score = 0;
        match.player_2.score = 0;
    }
    make_player_1_map();
}

void restart_game() {
    match.player_1.funds = first_funds_player_1;
    match.player_2.funds = first_funds_player_2;
    match.player_1.score = 0;
    match.player_2.score = 0;
    match.flow.time = 0;
    match.flow.round = 0;
    match.flow.shown = screen::title;
    make_player_1_map();
    make_player_2_map();
}

// round(150 + score / 2) with a half going to the even neighbour, in whole numbers:
// twice the value is 300 + score; when that is odd the two neighbours differ by one.
int funds_for_next_round(int score) {
    const long long twice = 300LL + score;
    long long lower = twice / 2;
    if (twice % 2 != 0 && twice < 0) {
        --lower;  // division cuts toward zero; the floor is one lower
    }
    if (twice % 2 == 0) {
        return static_cast<int>(lower);
    }
    return static_cast<int>(lower % 2 == 0 ? lower : lower + 1);
}

namespace {
// The end test of a board: in build mode (in versus, only while the battle shows) it holds no
// building.
template <class Tile>
bool beaten(const std::vector<Tile>& map) {
    const bool battle_on = !match.versus || match.flow.shown == screen::battle;
    return match.flow.mode == game_mode::build && battle_on && holds_no_building(map);
}

// Versus: the side left with no building loses; the other wins, and the end screen shows.
void end_versus_match(game_turn winner) {
    get_full_score();
    match.winner = winner;
    match.flow.shown = screen::versus_over;
    match.flow.time = 0;
}
}  // namespace

bool loss_test() {
    return beaten(match.player_1.map);
}

bool win_test() {
    return beaten(match.player_2.map);
}

void lose_battle() {
    if (match.versus) {
        return end_versus_match(game_turn::player_2);
    }
    get_full_score();
    match.flow.shown = screen::game_over;
    match.flow.time = 0;
}

// The computer's new board is drawn with the round just beaten.
void win_battle() {
    if (match.versus) {
        return end_versus_match(game_turn::player_1);
    }
    get_full_score();
    regenerate_player_2_map();
    match.flow.shown = match.flow.shown == screen::game_over ? screen::level_beaten_and_lost
                                                             : screen::level_beaten;
    match.flow.time = 0;
    ++match.flow.round;
}

}  // namespace korvanth
