// The battle screen: keys, the end-of-match checks, the combat step and the counters, then the
// drawing of what they left.
#include "shell/battle_frame.h"

#include <algorithm>
#include <string>

#include "board/rounds.h"
#include "board/tallies.h"
#include "combat/air_defence.h"
#include "combat/missile.h"
#include "opponent/computer.h"
#include "opponent/enemy_messages.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_keys.h"
#include "shell/captions.h"
#include "shell/catalogue.h"
#include "shell/combat_scene.h"
#include "shell/pictures.h"
#include "shell/screen_events.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

constexpr colour red{255, 0, 0};
constexpr colour battle_blue{10, 20, 149};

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

frame_end take_keys(const std::vector<input_event>& events, std::vector<answered_key>& keys) {
    return take_side_events(events, [&keys](key pressed, input_side from) {
        const key_answer answer = handle_battle_key(pressed, from);
        keys.push_back(
            {.pressed = pressed,
             .answer = answer,
             .warning = answer == key_answer::warned ? match.warning.shown : warning_kind::none});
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
void update_cost() {
    if (match.flow.mode == game_mode::build) {
        match.cost = shown_cost(tool_at(match.tool_index));
    } else if (match.flow.turn != game_turn::player_2) {
        cost_of_launcher_at_cursor(match.player_1.map);
    } else if (match.versus) {
        cost_of_launcher_at_cursor(match.player_2.map);
    }
}

void move_interceptors(combat_events& events) {
    for (std::size_t i = 0; i < match.interceptors.size(); ++i) {
        aa_move(match.interceptors[i], match.radars, events);
    }
}

// The missile and the interceptors of the defending board; what they raise is shown in its
// order. The turn at the start picks the branch; a flight keeps its defence list from frame to
// frame.
void combat_step(combat_events& events) {
    if (match.flow.paused) {
        return;
    }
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
            find_missile(match.player_2.map, events);
            attack();
        }
        missile_move(match.player_1.map, events);
    }
    if (!match.versus) {
        enemy_message_after(events);  // in versus no enemy speaks
    }
    move_interceptors(events);
}

// A warning slows the game to about 30 frames a second while it shows: true when this frame
// waits for one.
bool warning_countdown() {
    if (match.warning.shown == warning_kind::none) {
        return false;
    }
    if (count_up(match.warning_timer, warning_limit)) {
        match.warning.shown = warning_kind::none;
    }
    return true;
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

void game_time() {
    if (building_and_running() && count_up(match.game_timer, game_time_limit)) {
        ++match.flow.time;
    }
}

// Player 1 may hold the turn only so long before the computer strikes; in versus either side
// holds it only so long before the other's turn comes.
void attack_countdown() {
    const bool counts = match.versus || match.flow.turn != game_turn::player_2;
    if (counts && building_and_running() && count_up(match.attack_timer, attack_limit)) {
        hand_turn_to(match.versus ? other_side(match.flow.turn) : game_turn::player_2);
    }
}

void computer_upgrade(combat_events& events) {
    if (!match.versus) {
        computer_build(match.player_2.map, events);
    }
}

// The drawing.

void draw_text(const font* face, std::string_view words, colour c, double x, double y) {
    media_layer().draw(media_layer().render_text(face, words, c), x, y);
}

// In versus each name carries its side's funds: both purses are always in sight.
void draw_player_names(const battle_sight& sight) {
    if (match.versus) {
        draw_text(assets.font, "Player 1: $" + std::to_string(sight.funds_1), white, 150, 1);
        draw_text(assets.font, "Player 2: $" + std::to_string(sight.funds_2), white, 600, 350);
        return;
    }
    draw_text(assets.font, "Player 1:", white, 150, 1);
    draw_text(assets.font, "Player 2:", white, 600, 350);
}

// The kind a tile showed at the boards' step: the first change the frame raised for it
// says what it was before.
template <class Tile>
tile_kind kind_as_drawn(const Tile& tile, const combat_events& events, std::uint8_t board) {
    for (const combat_event& event : events) {
        if (event.what == combat_event::kind::tile_changed && event.board == board &&
            event.x == tile.x && event.y == tile.y) {
            return event.was;
        }
    }
    return tile.kind;
}

template <class Tile>
void draw_board(const std::vector<Tile>& map, const combat_events& events, std::uint8_t board) {
    media& out = media_layer();
    const bool changed = std::any_of(events.begin(), events.end(), [board](const combat_event& e) {
        return e.what == combat_event::kind::tile_changed && e.board == board;
    });
    if (!changed) {  // most frames: nothing to look up
        for (const Tile& tile : map) {
            out.draw(image_of(tile.kind), tile.x, tile.y);
        }
        return;
    }
    for (const Tile& tile : map) {
        out.draw(image_of(kind_as_drawn(tile, events, board)), tile.x, tile.y);
    }
}

void draw_boards(const battle_sight& sight) {
    draw_board(match.player_1.map, sight.events, 1);
    draw_board(sight.beaten_board ? *sight.beaten_board : match.player_2.map, sight.events, 2);
}

void draw_cursor(const highlighter_record& cursor) {
    media_layer().draw(cursor_picture(cursor.look), cursor.x, cursor.y);
}

void draw_build_panel(int tool_index) {
    media_layer().draw(assets.build_image, 650, 50);
    media_layer().draw(icon_of(tool_at(tool_index)), 690, 85);
}

void draw_cost(const std::optional<int>& cost) {
    const std::string value = cost ? std::to_string(*cost) : "N/A";
    draw_text(assets.cost_font, "Cost: $" + value, white, 660, 160);
}

void draw_funds(int funds) {
    media_layer().draw(assets.funds_box, 50, 580);
    draw_text(assets.funds_font, "$" + std::to_string(funds), funds < 0 ? red : black, 70, 607);
}

// In versus no enemy speaks: the line says whose turn it is instead.
void draw_messages_state(const battle_sight& sight) {
    if (match.versus) {
        draw_text(assets.cost_font, side_name(sight.turn) + "'s turn", white, 265, 580);
        return;
    }
    draw_text(assets.cost_font, sight.messages_disabled ? "Messages Disabled" : "Messages Enabled",
              white, 265, 580);
}

void draw_time(int time) {
    draw_text(assets.cost_font, "Time: " + std::to_string(time), white, 265, 667);
}

void draw_warning(warning_kind shown) {
    media_layer().draw(warning_picture(shown), 50, 550);
}

void draw_pause_banner(const battle_sight& sight) {
    if (!sight.paused) {
        return;
    }
    if (sight.enemy_message) {
        draw_text(assets.paused_font, "ENEMY MESSAGE", white, 100, 280);
    } else {
        draw_text(assets.paused_font, "PAUSED", white, 270, 280);
    }
}

// The enemy's words while its message runs.
void draw_captions(bool wanted, const battle_sight& sight) {
    if (!wanted || !sight.enemy_message || sight.enemy_words.empty()) {
        return;
    }
    draw_caption(std::string(sight.enemy_words));
}

}  // namespace

frame_end battle_rules(const std::vector<input_event>& events, battle_sight& sight) {
    sight.events.clear();
    sight.keys.clear();
    sight.beaten_board.reset();
    if (take_keys(events, sight.keys) == frame_end::quit) {
        return frame_end::quit;
    }
    if (loss_test()) {
        lose_battle();
    }
    cursor_look_by_mode();
    keep_tool_index_in_range();
    sight.funds_1 = match.player_1.funds;
    sight.funds_2 = match.player_2.funds;
    sight.cursor = match.cursor;
    sight.tool_index = match.tool_index;
    update_cost();
    sight.cost = match.cost;
    combat_step(sight.events);
    sight.warning_wait = warning_countdown();
    income();
    enemy_message_countdown();
    // Player 1's funds; in versus those of the side whose turn it is, who spends them.
    sight.funds = match.versus ? funds_of(match.flow.turn) : match.player_1.funds;
    sight.turn = match.flow.turn;
    sight.messages_disabled = match.flow.disable_messages;
    game_time();
    sight.time = match.flow.time;
    sight.warning = match.warning.shown;
    attack_countdown();
    sight.paused = match.flow.paused;
    sight.enemy_message = match.flow.is_enemy_message;
    sight.enemy_words = match.flow.enemy_words;
    computer_upgrade(sight.events);
    if (win_test()) {
        sight.beaten_board = match.player_2.map;  // the new one is drawn from the next frame
        win_battle();
    }
    return frame_end::go_on;
}

void draw_battle(const battle_sight& sight, const screen_preferences& preferences) {
    media_layer().fill(battle_blue);
    draw_player_names(sight);
    draw_boards(sight);
    draw_cursor(sight.cursor);
    draw_build_panel(sight.tool_index);
    draw_cost(sight.cost);
    show_combat(sight.events);
    if (sight.warning_wait) {
        media_layer().wait_ms(warning_wait_ms);
    }
    draw_funds(sight.funds);
    draw_messages_state(sight);
    draw_time(sight.time);
    draw_warning(sight.warning);
    draw_pause_banner(sight);
    draw_captions(preferences.captions, sight);
}

frame_end battle_frame(const screen_preferences& preferences) {
    static battle_sight sight;
    if (battle_rules(media_layer().take_events(), sight) == frame_end::quit) {
        return frame_end::quit;
    }
    draw_battle(sight, preferences);
    return frame_end::go_on;
}

}  // namespace korvanth
