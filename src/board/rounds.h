// Round progression and the end of a battle: what the menus and the battle frame hand over to.
#pragma once

namespace korvanth {

// Into battle on player 1's turn ("Declare War!", "Get More Troops!", "Move Troops Forward!"):
// player 1's board is laid anew for the round; after a beaten level the funds are those for
// the next round and both scores start over.
// in: shown, player_1.score; out: turn, shown, player_1's funds, board and both scores
void start_battle();

// Versus ("Declare War!" with --versus): a new match from its first values, player 1's layout of
// round 0 on both boards (player 2's turned half a turn) and player 1's first funds for both.
// out: every record of the match but the menu index and the versus flag
void start_versus_match();

// Resignation from a battle: both boards, funds, scores, time and round start over, and the
// title screen shows.
// out: funds, scores, time, round, shown; 16 random draws
void restart_game();

// Player 1's funds for the next round: 150 + score / 2, a half rounded to even.
int funds_for_next_round(int score);

// The loss test: in build mode, a player 1 with no building left loses the battle (in versus:
// player 2 wins the match).
// out: scores, shown, time
void loss_test();

// The win test: in build mode, a computer with no building left loses its board, which is
// drawn anew, and the round goes up. In versus player 1 wins the match; nothing is drawn.
// out: scores, shown, time, round; the computer's board and its random draws
void win_test();

}  // namespace korvanth
