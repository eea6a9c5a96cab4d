// The match record: everything the rules change in a match, in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/flight.h"
#include "records/tiles.h"

namespace korvanth {

enum class game_mode { build, attack, attacking, attack_launch };
enum class game_turn { player_1, player_2 };

// The screen the frames run. A battle can be lost and won in one frame: then the level-beaten
// screen shows, and its "Back to Menu!" leads to the plain level-beaten screen first.
// Versus has one end screen of its own, naming the winner.
enum class screen { title, battle, game_over, level_beaten, level_beaten_and_lost, versus_over };

// The flow of a match: the screen shown, the round and its time, whose turn it is, what the
// turn's side is doing, and whether an enemy message or the pause key holds the battle.
struct flow_record {
    game_mode mode = game_mode::build;
    game_turn turn = game_turn::player_1;
    bool paused = false;
    bool is_enemy_message = false;
    std::string_view enemy_words;  // what the last enemy message said, for the captions
    bool disable_messages = true;
    screen shown = screen::title;
    int time = 0;
    int round = 0;
    friend bool operator==(const flow_record&, const flow_record&) = default;
};

// A new match's first values, written once here: the funds each side starts with, and the
// cursor's home, the second tile of player 1's second row.
constexpr int first_funds_player_1 = 150;
constexpr int first_funds_player_2 = 50;
constexpr int cursor_home_x = 100;
constexpr int cursor_home_y = 150;

template <class Tile>
struct player_record {
    int score = 0;
    int funds = 0;
    std::vector<Tile> map;
    friend bool operator==(const player_record&, const player_record&) = default;
};

// The cursor's frame: the build square, or the attack frame. The frame sets it from the mode
// in build and attack mode; while a target is chosen or a missile flies it keeps the one it had.
enum class cursor_look : std::uint8_t { build, attack };

struct highlighter_record {
    cursor_look look = cursor_look::build;
    int x = cursor_home_x;
    int y = cursor_home_y;
    friend bool operator==(const highlighter_record&, const highlighter_record&) = default;
};

// Why the last use of a tool did nothing, shown in the warning slot until its countdown ends.
enum class warning_kind : std::uint8_t {
    none,
    cannot_build_on_water,
    cannot_build_on_building,
    cannot_build_on_brown,
    cannot_destroy_land,
    cannot_destroy_water,
    cannot_upgrade_building,
    cannot_upgrade_already_upgraded_building,
    cannot_upgrade_water,
    cannot_upgrade_land,
    do_not_need_to_clear_land,
    cannot_clear_water,
    do_not_use_clear_to_clear_building,
    unit_does_not_attack,
};

struct warning_slot {
    warning_kind shown = warning_kind::none;
    friend bool operator==(const warning_slot&, const warning_slot&) = default;
};

// One match. match_record{} is a new match but for its boards, which are laid by random draws
// (set_first_values in the shell lays them; start-up and every test fixture go through it).
struct match_record {
    flow_record flow;
    player_record<tile_player1> player_1{.funds = first_funds_player_1};
    player_record<tile_player2> player_2{.funds = first_funds_player_2};
    highlighter_record cursor;
    warning_slot warning;
    missile_record missile;
    std::vector<defence_unit> interceptors;  // of the defending board
    int radars = 0;                          // on the defending board
    // The battle's frame counters (limits in frame_counters.h).
    int warning_timer = 0;
    int funds_timer = 0;
    int enemy_message_timer = 0;
    int game_timer = 0;
    int attack_timer = 0;
    std::optional<int> cost;  // what the cost line shows; empty: "N/A"
    int tool_index = 0;       // the selected tool, 0..7; wrapped at every change
    int menu_index = 0;       // shared by the title, game-over and level-beaten screens
    // A second person holds player 2's side: chosen on purpose for the whole run (--versus),
    // never by a reset. Every rule that differs in versus asks this flag.
    bool versus = false;
    game_turn winner = game_turn::player_1;  // of a versus match, once it has ended
    friend bool operator==(const match_record&, const match_record&) = default;
};

extern match_record match;

// The one place the turn changes: keys, the attack clock, the end of a flight, a shot-down
// single missile, the computer's launch and a new battle all hand it over through here.
// out: turn
void hand_turn_to(game_turn next);

// The draw after a hit by player 1 (in versus, by either side) and after player 1's single missile
// is shot down: one draw from 0 to 5; above 2, in half the cases, the turn passes to the other
// side.
bool turn_passes_by_draw();

// The side that does not hold `side`.
game_turn other_side(game_turn side);

// A point of player 1's game as `side` has it: the point itself for player 1; for player 2 the
// window turned half a turn about the middle between the boards, which lays player 1's board
// onto player 2's (row r, column c onto row 5 - r, column 5 - c) and back.
struct board_point {
    int x = 0;
    int y = 0;
};
board_point for_side(game_turn side, int x, int y);

// The funds of a side.
int& funds_of(game_turn side);

// A side as the screens name it in versus: "Player 1" or "Player 2".
std::string side_name(game_turn side);

// True in "attack", "attacking" and "attack_launch".
// in: mode
bool in_attack_mode();

}  // namespace korvanth
