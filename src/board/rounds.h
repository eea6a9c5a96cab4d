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

// The loss test: in build mode player 1's board holds no building (in versus, only while the
// battle shows).
// in: mode, shown, versus, player 1's board
bool loss_test();

// The win test: in build mode the computer's board holds no building (in versus: player 2's,
// only while the battle shows).
// in: mode, shown, versus, the computer's board
bool win_test();

// The battle is lost: both scores take the tally, the game-over screen follows and the time starts
// over. In versus player 2 wins the match and its end screen follows.
// out: scores, shown, time (versus: winner)
void lose_battle();

// The battle is won: both scores take the tally, the computer's board is drawn anew, the
// level-beaten screen follows (after a loss in the same frame, the one that leads back to it),
// the time starts over and the round goes up. In versus player 1 wins the match; nothing is drawn.
// out: scores, shown, time, round; the computer's board and its random draws (versus: winner)
void win_battle();

}  // namespace korvanth
