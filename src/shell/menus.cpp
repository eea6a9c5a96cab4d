// PLACEHOLDER: the menus are being written.
#include "shell/menus.h"

namespace korvanth {

int menu_index = 0;

void title_screen() {}
void game_over_screen() {}
void level_beaten_screen() {}
void select_menu(int, const std::vector<std::string>&) {}
void restart_game() {}
int funds_for_next_round(int score) { return 150 + score / 2; }

}  // namespace korvanth
