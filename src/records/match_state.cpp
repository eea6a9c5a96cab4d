// The one match record.
#include "records/match_state.h"

#include "platform/random.h"

namespace korvanth {

match_record match;

namespace {
// In versus the side that takes the turn starts building at its home tile with the whole attack
// clock, whatever handed the turn over; a launcher or target the other side was choosing is
// dropped, as the computer's set-up drops player 1's.
void take_over(game_turn next) {
    match.attack_timer = 0;
    if (match.flow.mode == game_mode::attack || match.flow.mode == game_mode::attacking) {
        match.flow.mode = game_mode::build;
        match.cursor.look = cursor_look::build;
    }
    const board_point home = for_side(next, cursor_home_x, cursor_home_y);
    match.cursor.x = home.x;
    match.cursor.y = home.y;
}
}  // namespace

void hand_turn_to(game_turn next) {
    if (match.versus && next != match.flow.turn) {
        take_over(next);
    }
    match.flow.turn = next;
}

bool turn_passes_by_draw() {
    return random_between(0, 5) > 2;
}

game_turn other_side(game_turn side) {
    return side == game_turn::player_1 ? game_turn::player_2 : game_turn::player_1;
}

board_point for_side(game_turn side, int x, int y) {
    if (side == game_turn::player_1) {
        return {x, y};
    }
    return {800 - x, 700 - y};
}

std::string side_name(game_turn side) {
    return side == game_turn::player_1 ? "Player 1" : "Player 2";
}

int& funds_of(game_turn side) {
    return side == game_turn::player_1 ? match.player_1.funds : match.player_2.funds;
}

bool in_attack_mode() {
    return match.flow.mode != game_mode::build;
}

}  // namespace korvanth
