// The match state records.
#include "records/match_state.h"

namespace korvanth {

settings_record game_settings;
player_record<tile_player1> player_1;
player_record<tile_player2> player_2;
highlighter_record highlighter;
warning_slot warning_image_class;

bool in_attack_mode() {
    return game_settings.mode != game_mode::build;
}

}  // namespace korvanth
