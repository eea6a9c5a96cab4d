// The shared match state: settings, both players, the cursor and the warning slot.
#pragma once

#include "board/tiles.h"
#include "platform/media.h"

namespace korvanth {

enum class game_mode { build, attack, attacking, attack_launch };
enum class game_turn { player_1, player_2 };

struct settings_record {
    game_mode mode = game_mode::build;
    game_turn turn = game_turn::player_1;
    bool paused = false;
    bool is_enemy_message = false;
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
bool in_attack_mode();

// Gives every record of the game its first value: match state, players and both boards
// (16 random draws), cursor, warning slot, missile record, defence list, counters, indices.
// Every test fixture uses it. The catalogue must be loaded first.
void set_first_values();

// The pieces of set_first_values that start-up runs between its loads, in this order:
// both boards for round 0; then cursor, match state, scores, missile record and warning slot;
// then the defence list of the computer's board, the counters, both funds and the menu index.
void make_first_boards();
void set_first_match_records();
void set_first_counters_and_funds();

}  // namespace korvanth
