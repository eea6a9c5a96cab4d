// The soak: random keys into the real frame loop over the recording fake.
#include "soak/soak.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "board/rounds.h"
#include "board/tallies.h"
#include "combat/missile.h"
#include "platform/random.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/menus.h"
#include "shell/start_up.h"
#include "support/recording_media.h"

namespace korvanth::tests {

namespace {

// What the invariants compare a frame with.
struct snapshot {
    int funds1, funds2, score1, score2;
    int funds_timer;
    bool game_over, level_beaten;  // lost, won (both in a frame that did both)
    bool in_menu;                  // on the title screen
    screen shown;
};

snapshot take_snapshot() {
    const screen s = match.flow.shown;
    return {match.player_1.funds,
            match.player_2.funds,
            match.player_1.score,
            match.player_2.score,
            match.funds_timer,
            s == screen::game_over || s == screen::level_beaten_and_lost,
            s == screen::level_beaten || s == screen::level_beaten_and_lost,
            s == screen::title,
            selected_screen()};
}

class checker {
  public:
    std::ostringstream problem;
    bool ok() const { return problem.str().empty(); }

    template <class Tile>
    void board(const std::vector<Tile>& map, int left, int top, const char* who) {
        if (map.size() != 36u) {
            problem << who << "'s board has " << map.size() << " tiles";
            return;
        }
        for (int i = 0; i < 36; ++i) {
            const int row = i / 6, column = i % 6;
            const Tile& tile = map[i];
            if (tile.x != left + 50 * column || tile.y != top + 50 * row) {
                problem << who << "'s tile " << i << " moved to " << tile.x << "," << tile.y;
                return;
            }
            const bool ring = row == 0 || row == 5 || column == 0 || column == 5;
            if (ring != (tile.kind == tile_kind::water)) {
                problem << who << "'s tile " << i << " is of kind " << static_cast<int>(tile.kind);
                return;
            }
        }
    }

    void within(const char* what, long value, long low, long high) {
        if (ok() && (value < low || value > high)) {
            problem << what << " = " << value << " outside " << low << ".." << high;
        }
    }

    void finite(const char* what, double value) {
        if (ok() && !std::isfinite(value)) {
            problem << what << " is not finite";
        }
    }
};

// Funds and scores move only by what a frame can do to them.
void check_money(checker& check, const snapshot& before, const snapshot& after, int keys) {
    const bool restarted = after.in_menu && !before.in_menu && match.player_1.funds == 150 &&
                           match.player_2.funds == 50 && match.player_1.score == 0 &&
                           match.player_2.score == 0;
    if (restarted) {
        return;
    }
    const bool income = before.funds_timer == funds_limit - 1 && after.funds_timer == 0;
    const long most_income = 32, most_upkeep = 16;
    const long delta2 = after.funds2 - before.funds2;
    if (!income) {
        if (delta2 != 0 && delta2 != -20 && delta2 != -50 && delta2 != -70) {
            check.problem << "the computer's funds moved by " << delta2 << " without income";
        }
    } else {
        check.within("the computer's funds with income", delta2, -most_upkeep - 70, most_income);
    }
    const bool next_round = before.level_beaten && !after.level_beaten;
    const long delta1 = after.funds1 - before.funds1;
    if (next_round) {
        check.within("funds for the next round", after.funds1, funds_for_next_round(before.score1),
                     funds_for_next_round(before.score1));
    } else {
        check.within("player 1's funds change", delta1, -50L * keys - (income ? most_upkeep : 0),
                     income ? most_income : 0);
    }
    const bool tally =
        (after.game_over && !before.game_over) || (after.level_beaten && !before.level_beaten);
    if (!tally && !next_round) {
        check.within("player 1's score change", after.score1 - before.score1, 0, 9);
        check.within("the computer's score change", after.score2 - before.score2, 0, 9);
    }
}

void check_frame(checker& check, const snapshot& before, const snapshot& after, int keys) {
    check.board(match.player_1.map, player1_left, player1_top, "player 1");
    check.board(match.player_2.map, player2_left, player2_top, "the computer");
    check.within("tool index", match.tool_index, 0, tool_count - 1);
    check.within("menu index", match.menu_index, 0, 1);
    check.within("warning counter", match.warning_timer, 0, warning_limit - 1);
    check.within("income counter", match.funds_timer, 0, funds_limit - 1);
    check.within("enemy-message counter", match.enemy_message_timer, 0, enemy_message_limit - 1);
    check.within("game-time counter", match.game_timer, 0, game_time_limit - 1);
    check.within("attack counter", match.attack_timer, 0, attack_limit - 1);
    check.finite("missile x", match.missile.current_x);
    check.finite("missile y", match.missile.current_y);
    check.finite("missile rise", match.missile.when_hit_y);
    for (const defence_unit& unit : match.interceptors) {
        check.finite("interceptor x", unit.current_x);
        check.finite("interceptor y", unit.current_y);
    }
    if (check.ok()) {
        check_money(check, before, after, keys);
    }
}

// Every key the game knows, weighted so that battles last long enough to be won and lost:
// the keys that cut a flight short (turn, pause, b, Escape, resigning) are rarer, and a menu
// mostly starts the next battle.
key random_key(std::mt19937& engine, bool calm) {
    struct weighted {
        key k;
        int weight;
    };
    static const weighted keys[] = {
        {key::left, 150},  {key::right, 150}, {key::up, 150}, {key::down, 150}, {key::z, 200},
        {key::period, 60}, {key::comma, 60},  {key::r, 20},   {key::other, 20}, {key::enter, 8},
        {key::one, 8},     {key::b, 8},       {key::p, 8},    {key::escape, 8}, {key::q, 1},
    };
    static const int total = [] {
        int sum = 0;
        for (const weighted& w : keys) sum += w.weight;
        return sum;
    }();
    if (selected_screen() != screen::battle && draw_between(engine, 0, 9) != 0) {
        return match.menu_index == 0 ? key::enter : key::up;
    }
    if (calm) {  // no key that cuts a flight short
        static const key gentle[] = {key::left,   key::right, key::up,    key::down, key::z,
                                     key::period, key::comma, key::enter, key::other};
        return gentle[draw_between(engine, 0, static_cast<int>(std::size(gentle)) - 1)];
    }
    int roll = draw_between(engine, 0, total - 1);
    for (const weighted& w : keys) {
        if (roll < w.weight) {
            return w.k;
        }
        roll -= w.weight;
    }
    return key::other;
}

// A fresh run of the program. Two runs in three start inside a battle near its end, with one
// building left on one board, so that the storm also reaches the end screens.
void start_run(std::mt19937& engine) {
    set_first_values();
    const int start = draw_between(engine, 0, 2);
    if (start != 0) {
        match.flow.shown = screen::battle;  // as if "Declare War!" had been chosen
        match.tool_index = 6;               // the attack tool, ready for the last blow
    }
    switch (start) {
        case 1:  // player 1 keeps only the AA site at (150, 250), the computer's next target
            for (tile_player1& tile : match.player_1.map) {
                if (is_building(tile.kind) && !(tile.x == 150 && tile.y == 250)) {
                    tile.hit(100);
                }
            }
            break;
        case 2:  // the computer keeps one radar; player 1 has a launcher loaded and aims at it
            for (tile_player2& tile : match.player_2.map) {
                if (tile.kind != tile_kind::water) {
                    tile.hit(100);
                }
            }
            match.player_2.map[7] = {tile_kind::radar, 550, 450, 20};
            match.flow.mode = game_mode::attacking;
            match.missile.kind = warhead::twin;
            match.missile.damage = launcher_damage.at(tile_kind::double_missile_site);
            match.missile.original_x = 100;
            match.missile.original_y = 150;
            match.cursor.x = 550;
            match.cursor.y = 450;
            break;
        default:
            break;
    }
}

}  // namespace

soak_result run_soak(long frames, std::uint32_t seed) {
    soak_result result;
    recording_media fake;
    // Every draw goes through the game's own: a seed storms alike on every standard library.
    std::mt19937 engine(seed);
    set_media_layer(&fake);
    set_random_source([&engine](int low, int high) { return draw_between(engine, low, high); });
    load_catalogue(fake);
    start_run(engine);
    result.runs = 1;

    // Storms of about a key every three frames alternate with calm spells of a key every few
    // hundred frames, in which flights can run their course.
    bool calm = false;
    for (; result.frames < frames && result.failure.empty(); ++result.frames) {
        if (result.frames % 6000 == 0) {
            calm = draw_between(engine, 0, 1) == 1;
            if (calm && match.flow.paused) {
                fake.press(key::p);  // a calm spell starts unpaused
            }
        }
        const int keys = calm ? (draw_between(engine, 0, 399) == 0 ? 1 : 0)
                              : std::max(0, draw_between(engine, 0, 5) - 3);
        for (int i = 0; i < keys; ++i) {
            fake.press(random_key(engine, calm));
        }
        if (draw_between(engine, 0, 9999) == 0) {
            fake.request_quit();
        }
        const snapshot before = take_snapshot();
        const game_mode mode_before = match.flow.mode;
        if (run_frame() == frame_end::quit) {
            fake.take_events();  // the events behind a quit are never handled
            start_run(engine);
            ++result.runs;
            fake.clear();
            continue;
        }
        const snapshot after = take_snapshot();
        (before.shown == screen::battle ? result.battle_frames : result.menu_frames) += 1;
        result.games_lost += after.game_over && !before.game_over ? 1 : 0;
        result.levels_beaten += after.level_beaten && !before.level_beaten ? 1 : 0;
        result.flights +=
            mode_before != game_mode::attack_launch && match.flow.mode == game_mode::attack_launch
                ? 1
                : 0;
        checker check;
        check_frame(check, before, after, keys);
        if (!check.ok()) {
            result.failure = "frame " + std::to_string(result.frames) + ": " + check.problem.str();
        }
        fake.clear();
    }
    set_random_source(nullptr);
    set_media_layer(nullptr);
    return result;
}

}  // namespace korvanth::tests
