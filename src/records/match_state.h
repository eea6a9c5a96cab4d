// The shared match state: settings, both players, the cursor and the warning slot.
#pragma once

#include <string_view>

#include "platform/media.h"
#include "records/tiles.h"

namespace korvanth {

enum class game_mode { build, attack, attacking, attack_launch };
enum class game_turn { player_1, player_2 };

struct settings_record {
    game_mode mode = game_mode::build;
    game_turn turn = game_turn::player_1;
    bool paused = false;
    bool is_enemy_message = false;
    std::string_view enemy_words;  // what the last enemy message said, for the captions
    bool disable_messages = true;
    bool in_menu = true;
    bool game_over = false;
    bool level_beaten = false;
    int time = 0;
    int round = 0;
};

template <class Tile>
struct player_record {
    int score = 0;
    int funds = 0;
    std::vector<Tile> map;
};

struct highlighter_record {
    const korvanth::image* image = nullptr;
    int x = 100;
    int y = 150;
};

struct warning_slot {
    const korvanth::image* image = nullptr;  // blank_image when no warning shows
};

extern settings_record game_settings;
extern player_record<tile_player1> player_1;
extern player_record<tile_player2> player_2;
extern highlighter_record highlighter;
extern warning_slot warning_image_class;

// True in "attack", "attacking" and "attack_launch".
// in: mode
bool in_attack_mode();

}  // namespace korvanth
