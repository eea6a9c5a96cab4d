// The match state records and their first values.
#include "shell/match_state.h"

#include "board/computer_board.h"
#include "board/layouts.h"
#include "combat/missile.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/menus.h"

namespace korvanth {

settings_record game_settings;
player_record<tile_player1> player_1;
player_record<tile_player2> player_2;
highlighter_record highlighter;
warning_slot warning_image_class;

bool in_attack_mode() {
    return game_settings.mode != game_mode::build;
}

void make_first_boards() {
    game_settings.round = 0;
    make_player_1_map();  // round 0: the standard layout
    make_player_2_map();  // round 0: 16 draws from the easy table
}

void set_first_match_records() {
    highlighter = highlighter_record{.image = assets.build_highlighter, .x = 100, .y = 150};
    game_settings = settings_record{};
    player_1.score = 0;
    player_2.score = 0;
    reset_attack_unit();
    warning_image_class.image = assets.blank_image;
}

void set_first_counters_and_funds() {
    reset_battle_frame_state();  // counters, cost line, defence list of the computer's board
    player_1.funds = 150;
    player_2.funds = 50;
    menu_index = 0;
}

void set_first_values() {
    make_first_boards();
    tool_image_list_index = 0;
    set_first_match_records();
    set_first_counters_and_funds();
}

}  // namespace korvanth
