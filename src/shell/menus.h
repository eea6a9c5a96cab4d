// The three menu screens and the flow between battles and rounds.
#pragma once

#include <string>
#include <vector>

namespace korvanth {

// Shared by the title, game-over and level-beaten screens; never reset.
extern int menu_index;

void title_screen();
void game_over_screen();
void level_beaten_screen();

// Applies the item at menu_index; only the list's length is read.
void select_menu(int index, const std::vector<std::string>& menu_items);
// Resignation from a battle: both boards, funds, scores, time and round start over.
void restart_game();

// Player 1's funds for the next round: 150 + score / 2, a half rounded to even.
int funds_for_next_round(int score);

}  // namespace korvanth
