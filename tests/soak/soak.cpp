// The soak: random keys into the real frame loop over the recording fake.
#include "soak/soak.h"

#include <cmath>
#include <random>
#include <sstream>

#include "board/tallies.h"
#include "combat/missile.h"
#include "platform/process.h"
#include "platform/random.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/match_state.h"
#include "shell/menus.h"
#include "support/recording_media.h"

namespace korvanth::testing {

namespace {

struct quit_signal {
    int status;
};

// What the invariants compare a frame with.
struct snapshot {
    int funds1, funds2, score1, score2;
    int funds_timer;
    bool game_over, level_beaten, in_menu;
    screen shown;
};

snapshot take_snapshot() {
    return {player_1.funds, player_2.funds, player_1.score, player_2.score, funds_timer,
            game_settings.game_over, game_settings.level_beaten, game_settings.in_menu,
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
            if (ring != (tile.building_type == "blue")) {
                problem << who << "'s tile " << i << " is " << tile.building_type;
                return;
            }
            if (tile.image != image_of(tile.building_type)) {
                problem << who << "'s tile " << i << " shows another kind's image";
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
    const bool restarted = after.in_menu && !before.in_menu && player_1.funds == 150 &&
                           player_2.funds == 50 && player_1.score == 0 && player_2.score == 0;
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
        check.within("funds for the next round", after.funds1,
                     funds_for_next_round(before.score1), funds_for_next_round(before.score1));
    } else {
        check.within("player 1's funds change", delta1, -50L * keys - (income ? most_upkeep : 0),
                     income ? most_income : 0);
    }
    const bool tally = (after.game_over && !before.game_over) ||
                       (after.level_beaten && !before.level_beaten);
    if (!tally && !next_round) {
        check.within("player 1's score change", after.score1 - before.score1, 0, 9);
        check.within("the computer's score change", after.score2 - before.score2, 0, 9);
    }
}

void check_frame(checker& check, const snapshot& before, const snapshot& after, int keys) {
    check.board(player_1.map, player1_left, player1_top, "player 1");
    check.board(player_2.map, player2_left, player2_top, "the computer");
    check.within("tool index", tool_image_list_index, 0, tool_count - 1);
    check.within("menu index", menu_index, 0, 1);
    check.within("warning counter", warning_image_timer, 0, warning_limit - 1);
    check.within("income counter", funds_timer, 0, funds_limit - 1);
    check.within("enemy-message counter", enemy_message_timer, 0, enemy_message_limit - 1);
    check.within("game-time counter", game_timer, 0, game_time_limit - 1);
    check.within("attack counter", attack_timer, 0, attack_limit - 1);
    check.finite("missile x", attack_unit.current_x);
    check.finite("missile y", attack_unit.current_y);
    check.finite("missile rise", attack_unit.when_hit_y);
    for (const defense_unit& unit : defense_units) {
        check.finite("interceptor x", unit.current_x);
        check.finite("interceptor y", unit.current_y);
    }
    if (check.ok()) {
        check_money(check, before, after, keys);
    }
}

// Every key the game knows, weighted so that battles last long enough to be won and lost:
// resigning is rare, and a menu mostly starts the next battle.
key random_key(std::mt19937& engine) {
    static const key common[] = {key::left, key::right, key::up, key::down, key::r,
                                 key::period, key::comma, key::z, key::z, key::z,
                                 key::escape, key::one, key::b, key::p, key::other};
    std::uniform_int_distribution<int> roll(0, 99999);
    const int r = roll(engine);
    if (selected_screen() != screen::battle && r < 90000) {
        return menu_index == 0 ? key::enter : key::up;
    }
    if (r < 5) return key::q;
    if (r < 2000) return key::enter;
    return common[r % std::size(common)];
}

}  // namespace

soak_result run_soak(long frames, std::uint32_t seed) {
    soak_result result;
    recording_media fake;
    std::mt19937 engine(seed);
    set_media_layer(&fake);
    set_random_source([&engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine);
    });
    set_exit_handler([](int status) { throw quit_signal{status}; });
    load_catalogue(fake);
    set_first_values();
    result.runs = 1;

    std::uniform_int_distribution<int> key_count(0, 2);
    std::uniform_int_distribution<int> quit_roll(0, 199999);
    for (; result.frames < frames && result.failure.empty(); ++result.frames) {
        const int keys = key_count(engine);
        for (int i = 0; i < keys; ++i) {
            fake.press(random_key(engine));
        }
        if (quit_roll(engine) == 0) {
            fake.request_quit();
        }
        const snapshot before = take_snapshot();
        const game_mode mode_before = game_settings.mode;
        try {
            run_frame();
        } catch (const quit_signal& quit) {
            if (quit.status != 0) {
                result.failure = "quit_game ended with status " + std::to_string(quit.status);
                break;
            }
            fake.take_events();  // the events behind a quit are never handled
            set_first_values();  // a fresh run of the program
            ++result.runs;
            fake.clear();
            continue;
        }
        const snapshot after = take_snapshot();
        (before.shown == screen::battle ? result.battle_frames : result.menu_frames) += 1;
        result.games_lost += after.game_over && !before.game_over ? 1 : 0;
        result.levels_beaten += after.level_beaten && !before.level_beaten ? 1 : 0;
        result.flights += mode_before != game_mode::attack_launch &&
                                  game_settings.mode == game_mode::attack_launch
                              ? 1
                              : 0;
        checker check;
        check_frame(check, before, after, keys);
        if (!check.ok()) {
            result.failure = "frame " + std::to_string(result.frames) + ": " + check.problem.str();
        }
        fake.clear();
    }
    set_exit_handler(nullptr);
    set_random_source(nullptr);
    set_media_layer(nullptr);
    return result;
}

}  // namespace korvanth::testing
