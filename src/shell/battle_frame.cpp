// The battle screen: keys, the end-of-match checks, drawing, the combat step and the counters.
#include "shell/battle_frame.h"

#include <string>

#include "board/rounds.h"
#include "board/tallies.h"
#include "combat/air_defence.h"
#include "combat/missile.h"
#include "opponent/computer.h"
#include "opponent/enemy_messages.h"
#include "records/catalogue.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_keys.h"
#include "shell/captions.h"
#include "shell/combat_scene.h"
#include "shell/pictures.h"
#include "shell/screen_events.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

constexpr colour red{255, 0, 0};
constexpr colour battle_blue{10, 20, 149};

void draw_text(const font* face, const std::string& words, colour c, double x, double y) {
    media_layer().draw(media_layer().render_text(face, words, c), x, y);
}

// Counts one frame; true (and back to 0) in the frame the counter reaches its limit.
bool count_up(int& counter, int limit) {
    if (++counter != limit) {
        return false;
    }
    counter = 0;
    return true;
}

// Income, game time and the computer's attack clock run only while building, unpaused.
bool building_and_running() {
    return !in_attack_mode() && !match.flow.paused;
}

frame_end take_keys() {
    return take_side_events([](key pressed, input_side from) {
        handle_battle_key(pressed, from);
        return frame_end::go_on;  // no battle key quits: q resigns to the title screen
    });
}

void cursor_look_by_mode() {
    if (match.flow.mode == game_mode::build) {
        match.cursor.look = cursor_look::build;
    } else if (match.flow.mode == game_mode::attack) {
        match.cursor.look = cursor_look::attack;
    }
}

// The keys wrap the index at every change; this only guards the panel against a stray value.
void keep_tool_index_in_range() {
    if (match.tool_index < 0) {
        match.tool_index = tool_count - 1;
    } else if (match.tool_index >= tool_count) {
        match.tool_index = 0;
    }
}

void fill_background() {
    media_layer().fill(battle_blue);
}

// In versus each name carries its side's funds: both purses are always in sight.
void draw_player_names() {
    if (match.versus) {
        draw_text(assets.font, "Player 1: $" + std::to_string(match.player_1.funds), white, 150, 1);
        draw_text(assets.font, "Player 2: $" + std::to_string(match.player_2.funds), white, 600,
                  350);
        return;
    }
    draw_text(assets.font, "Player 1:", white, 150, 1);
    draw_text(assets.font, "Player 2:", white, 600, 350);
}

template <class Tile>
void draw_board(const std::vector<Tile>& map) {
    for (const Tile& tile : map) {
        media_layer().draw(image_of(tile.kind), tile.x, tile.y);
    }
}

void draw_boards() {
    draw_board(match.player_1.map);
    draw_board(match.player_2.map);
}

void draw_cursor() {
    media_layer().draw(cursor_picture(match.cursor.look), match.cursor.x, match.cursor.y);
}

void draw_build_panel() {
    media_layer().draw(assets.build_image, 650, 50);
    media_layer().draw(icon_of(tool_at(match.tool_index)), 690, 85);
}

// The launch price of the own tile under the cursor, when there is one.
template <class Tile>
void cost_of_launcher_at_cursor(const std::vector<Tile>& own_map) {
    if (const Tile* tile = find_tile(own_map, match.cursor.x, match.cursor.y)) {
        const auto price = launcher_cost.find(tile->kind);
        match.cost = price != launcher_cost.end() ? price->second : std::nullopt;
    }
}

// The tool's price while building; the launch price of the tile under the cursor while
// player 1 attacks (in versus: the side on turn); otherwise the line keeps what it showed.
void update_and_draw_cost() {
    if (match.flow.mode == game_mode::build) {
        match.cost = shown_cost(tool_at(match.tool_index));
    } else if (match.flow.turn != game_turn::player_2) {
        cost_of_launcher_at_cursor(match.player_1.map);
    } else if (match.versus) {
        cost_of_launcher_at_cursor(match.player_2.map);
    }
    const std::string value = match.cost ? std::to_string(*match.cost) : "N/A";
    draw_text(assets.cost_font, "Cost: $" + value, white, 660, 160);
}

void move_interceptors(combat_events& events) {
    for (std::size_t i = 0; i < match.interceptors.size(); ++i) {
        aa_move(match.interceptors[i], match.radars, events);
    }
}

// The missile and the interceptors of the defending board; what they raise is shown at once,
// in its order. The turn at the start picks the branch; a flight keeps its defence list from
// frame to frame.
void combat_step() {
    if (match.flow.paused) {
        return;
    }
    // One list for every frame, emptied each time: a frame keeps what it raises without
    // allocating anew.
    static combat_events events;
    events.clear();
    const bool flying = match.flow.mode == game_mode::attack_launch;
    if (match.flow.turn == game_turn::player_1) {
        if (!flying) {
            match.interceptors = find_aas(match.player_2.map);
            match.radars = find_radars(match.player_2.map);
        }
        missile_move(match.player_2.map, events);
    } else if (match.versus) {
        // Player 2 aims by hand: no launch preparation.
        if (!flying) {
            match.interceptors = find_aas(match.player_1.map);
            match.radars = find_radars(match.player_1.map);
        }
        missile_move(match.player_1.map, events);
    } else {
        if (!flying) {
            match.interceptors = find_aas(match.player_1.map);
            match.radars = find_radars(match.player_1.map);
            find_missile(match.player_2.map);
            attack();
        }
        missile_move(match.player_1.map, events);
    }
    if (!match.versus) {
        enemy_message_after(events);  // in versus no enemy speaks
    }
    move_interceptors(events);
    show_combat(events);
}

// A warning slows the game to about 30 frames a second while it shows.
void warning_countdown() {
    if (match.warning.shown == warning_kind::none) {
        return;
    }
    media_layer().wait_ms(warning_wait_ms);
    if (count_up(match.warning_timer, warning_limit)) {
        match.warning.shown = warning_kind::none;
    }
}

void income() {
    if (building_and_running() && count_up(match.funds_timer, funds_limit)) {
        match.player_1.funds += make_funds(match.player_1.map);
        match.player_2.funds += make_funds(match.player_2.map);
    }
}

// The message's pause ends with its countdown, paused or not.
void enemy_message_countdown() {
    if (match.flow.is_enemy_message && count_up(match.enemy_message_timer, enemy_message_limit)) {
        match.flow.is_enemy_message = false;
        match.flow.paused = false;
    }
}

// Player 1's funds; in versus those of the side whose turn it is, who spends them.
void draw_funds() {
    const int funds = match.versus ? funds_of(match.flow.turn) : match.player_1.funds;
    media_layer().draw(assets.funds_box, 50, 580);
    draw_text(assets.funds_font, "$" + std::to_string(funds), funds < 0 ? red : black, 70, 607);
}

// In versus no enemy speaks: the line says whose turn it is instead.
void draw_messages_state() {
    if (match.versus) {
        draw_text(assets.cost_font, side_name(match.flow.turn) + "'s turn", white, 265, 580);
        return;
    }
    draw_text(assets.cost_font,
              match.flow.disable_messages ? "Messages Disabled" : "Messages Enabled", white, 265,
              580);
}

void game_time() {
    if (building_and_running() && count_up(match.game_timer, game_time_limit)) {
        ++match.flow.time;
    }
    draw_text(assets.cost_font, "Time: " + std::to_string(match.flow.time), white, 265, 667);
}

void draw_warning() {
    media_layer().draw(warning_picture(match.warning.shown), 50, 550);
}

// Player 1 may hold the turn only so long before the computer strikes; in versus either side
// holds it only so long before the other's turn comes.
void attack_countdown() {
    const bool counts = match.versus || match.flow.turn != game_turn::player_2;
    if (counts && building_and_running() && count_up(match.attack_timer, attack_limit)) {
        hand_turn_to(match.versus ? other_side(match.flow.turn) : game_turn::player_2);
    }
}

void draw_pause_banner() {
    if (!match.flow.paused) {
        return;
    }
    if (match.flow.is_enemy_message) {
        draw_text(assets.paused_font, "ENEMY MESSAGE", white, 100, 280);
    } else {
        draw_text(assets.paused_font, "PAUSED", white, 270, 280);
    }
}

// The enemy's words while its message runs.
void draw_captions(bool wanted) {
    if (!wanted || !match.flow.is_enemy_message || match.flow.enemy_words.empty()) {
        return;
    }
    draw_caption(std::string(match.flow.enemy_words));
}

void computer_upgrade() {
    if (!match.versus) {
        computer_build(match.player_2.map);
    }
}

}  // namespace

frame_end battle_frame(const screen_preferences& preferences) {
    if (take_keys() == frame_end::quit) {
        return frame_end::quit;
    }
    if (loss_test()) {
        lose_battle();
    }
    cursor_look_by_mode();
    keep_tool_index_in_range();
    fill_background();
    draw_player_names();
    draw_boards();
    draw_cursor();
    draw_build_panel();
    update_and_draw_cost();
    combat_step();
    warning_countdown();
    income();
    enemy_message_countdown();
    draw_funds();
    draw_messages_state();
    game_time();
    draw_warning();
    attack_countdown();
    draw_pause_banner();
    draw_captions(preferences.captions);
    computer_upgrade();
    if (win_test()) {
        win_battle();
    }
    return frame_end::go_on;
}

}  // namespace korvanth
