// Records the games of tests/games/ anew: each is a script of keys that reacts to the board,
// played headless from a seed; the first seed from which the script shows all it must show is
// kept. Writes NAME.krec (the recording) and NAME.end (where the game stands at its end).
// Usage: korvanth_record_games OUTPUT_DIR [NAME...]   (only the games named, when any are)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "combat/missile.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "replay/headless.h"
#include "replay/replay_media.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"

namespace korvanth::tests {
namespace {

constexpr int attack_tool = 6, destroy_tool = 3, missile_site_tool = 2, radar_tool = 1;
constexpr int longest_flight = 4000;  // frames from a launch to the end of its explosion

// Plays a game key by key and keeps count of what happened in it.
class driver {
  public:
    driver(recording_media& fake, headless_game& game) : fake_(fake), game_(game) {}

    // One frame with these keys pressed in order; false once the game has ended.
    bool frame(const std::vector<key>& keys = {}) {
        for (key k : keys) {
            fake_.press(k, from);
        }
        const bool going = game_.frame([this] {
            interceptors += fake_.plays_of(assets.launch_sound1);
            blasts += fake_.plays_of(assets.explosion_sound1);
        });
        ++frames;
        if (match.warning.shown != warning_kind::none) {
            ++warning_frames;
        }
        if (match.flow.turn == game_turn::player_2 && match.missile.kind == warhead::blank &&
            match.missile.target_x != 0) {
            ++blank_launch_frames;
        }
        return going;
    }

    void idle(int count) {
        for (int i = 0; i < count && frame(); ++i) {
        }
    }

    // Idle frames until `done` holds; false after `most` frames without it.
    bool until(const std::function<bool()>& done, int most) {
        for (int i = 0; i < most; ++i) {
            if (done()) {
                return true;
            }
            if (!frame()) {
                return false;
            }
        }
        return done();
    }

    int frames = 0, interceptors = 0, blasts = 0, warning_frames = 0, blank_launch_frames = 0;
    input_side from = input_side::on_turn;  // whose keys the next frames press (versus)

  private:
    recording_media& fake_;
    headless_game& game_;
};

void add(std::vector<key>& keys, key k, int times) {
    for (int i = 0; i < times; ++i) {
        keys.push_back(k);
    }
}

// The arrow keys that take the cursor to (x, y).
std::vector<key> cursor_to(int x, int y) {
    std::vector<key> keys;
    const int dx = (x - match.cursor.x) / tile_size, dy = (y - match.cursor.y) / tile_size;
    add(keys, dx > 0 ? key::right : key::left, dx > 0 ? dx : -dx);
    add(keys, dy > 0 ? key::down : key::up, dy > 0 ? dy : -dy);
    return keys;
}

std::vector<key> tool(int index) {
    std::vector<key> keys;
    add(keys, key::period, (index - match.tool_index + tool_count) % tool_count);
    return keys;
}

std::vector<key> operator+(std::vector<key> a, const std::vector<key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool flight_over() {
    return match.flow.mode == game_mode::build && match.missile.target_x == 0 &&
           match.flow.turn == game_turn::player_1;
}

bool battle() {
    return selected_screen() == screen::battle;
}

// Buildings of the computer's board in the 3 x 3 block round a tile.
int buildings_round(const tile_player2& centre) {
    int count = 0;
    for (const tile_player2& tile : match.player_2.map) {
        if (std::abs(tile.x - centre.x) <= tile_size && std::abs(tile.y - centre.y) <= tile_size &&
            is_building(tile.kind)) {
            ++count;
        }
    }
    return count;
}

// The tile whose blast would wreck the most buildings; the first of equals.
const tile_player2* best_target() {
    const tile_player2* best = nullptr;
    for (const tile_player2& tile : match.player_2.map) {
        if (best == nullptr || buildings_round(tile) > buildings_round(*best)) {
            best = &tile;
        }
    }
    return best;
}

template <class Tile>
const Tile* first_tile(const std::vector<Tile>& map, const std::function<bool(const Tile&)>& test) {
    for (const Tile& tile : map) {
        if (test(tile)) {
            return &tile;
        }
    }
    return nullptr;
}

const tile_player1* first_player_tile(const std::function<bool(const tile_player1&)>& test) {
    return first_tile(match.player_1.map, test);
}

// Launcher on `own` board, then the target at (x, y): the side on turn's missile is in the
// air. Builds a missile site first when the board has no launcher left.
template <class Own>
bool launch_from(driver& d, const std::vector<Own>& own, int x, int y) {
    if (first_tile<Own>(own, [](const Own& t) { return t.launcher; }) == nullptr) {
        const Own* land = first_tile<Own>(own, [](const Own& t) { return is_land(t.kind); });
        if (land == nullptr) {
            return false;
        }
        d.frame(tool(missile_site_tool) + cursor_to(land->x, land->y) + std::vector{key::z});
        d.idle(30);
    }
    const Own* launcher = first_tile<Own>(own, [](const Own& t) { return t.launcher; });
    if (launcher == nullptr) {
        return false;
    }
    d.frame(tool(attack_tool) + cursor_to(launcher->x, launcher->y) + std::vector{key::z});
    d.idle(40);
    d.frame({key::z});
    d.idle(40);
    if (match.flow.mode != game_mode::attacking) {
        return false;
    }
    d.frame(cursor_to(x, y));
    d.idle(25);
    d.frame({key::z});
    return match.flow.mode == game_mode::attack_launch;
}

// Player 1's missile in the air at (x, y).
bool launch_at(driver& d, int x, int y) {
    return launch_from(d, match.player_1.map, x, y);
}

// Player 1 fires at the computer's most crowded block and waits for every flight to end,
// the computer's answer included.
bool attack_best_block(driver& d) {
    const tile_player2* target = best_target();
    return target != nullptr && launch_at(d, target->x, target->y) &&
           d.until(flight_over, 3 * longest_flight);
}

// The computer's turn by Return, until its missile's explosion has risen.
bool computer_turn(driver& d) {
    d.frame({key::enter});
    return match.flow.turn == game_turn::player_2 && d.until(flight_over, longest_flight);
}

bool declare_war(driver& d) {
    d.idle(60);
    d.frame({key::enter});
    d.idle(60);
    return battle();
}

// A flight of each side, each met by interceptors, with a radar built between them.
bool flights(driver& d) {
    if (!declare_war(d) || !attack_best_block(d) || d.interceptors == 0) {
        return false;
    }
    const int player_interceptors = d.interceptors;
    d.idle(200);
    const tile_player1* land =
        first_player_tile([](const tile_player1& t) { return t.kind == tile_kind::land; });
    d.frame(tool(radar_tool) + cursor_to(land->x, land->y) + std::vector{key::z});
    d.idle(200);
    return computer_turn(d) && d.interceptors > player_interceptors && d.blasts > 0;
}

// Warnings shown and hidden, then the computer's missile sites wrecked and its money run
// down until its turn can only bring the blank launch.
bool warning_and_blank_launch(driver& d) {
    if (!declare_war(d)) {
        return false;
    }
    d.frame(tool(0) + cursor_to(100, 50) + std::vector{key::z});  // on water
    d.idle(30);
    d.frame({key::escape});
    d.idle(30);
    d.frame(cursor_to(150, 100) + std::vector{key::z});  // on a radar; the warning times out
    d.idle(400);
    if (d.warning_frames == 0) {
        return false;
    }
    for (int tries = 0; tries < 6; ++tries) {
        const bool has_site =
            std::any_of(match.player_2.map.begin(), match.player_2.map.end(), [](auto& t) {
                return t.kind == tile_kind::missile_site ||
                       t.kind == tile_kind::double_missile_site;
            });
        if (!has_site && match.player_2.funds <= 28) {
            break;
        }
        const tile_player2* site = nullptr;
        for (const tile_player2& t : match.player_2.map) {
            if (t.kind == tile_kind::missile_site || t.kind == tile_kind::double_missile_site) {
                site = &t;
            }
        }
        if (site == nullptr) {
            d.idle(1700);  // an income: the ruins cost more than the buildings bring
            continue;
        }
        if (!launch_at(d, site->x, site->y) || !d.until(flight_over, 3 * longest_flight)) {
            return false;
        }
    }
    return battle() && computer_turn(d) && d.blank_launch_frames > 0;
}

// Player 1 wrecks his own board with the destroy tool; the same round is fought again.
bool game_lost(driver& d) {
    if (!declare_war(d)) {
        return false;
    }
    d.frame(tool(destroy_tool));
    while (const tile_player1* building =
               first_player_tile([](const tile_player1& t) { return is_building(t.kind); })) {
        d.frame(cursor_to(building->x, building->y));
        d.idle(20);
        d.frame({key::z});
        d.idle(40);
        if (!battle()) {
            break;
        }
    }
    if (selected_screen() != screen::game_over) {
        return false;
    }
    d.idle(300);
    d.frame({key::enter});  // "Get More Troops!"
    d.idle(500);
    d.frame({key::down, key::down, key::right, key::z});
    d.idle(300);
    return battle() && attack_best_block(d);
}

// Player 1 fires until the computer's board is bare, then moves on to the next round.
bool level_beaten(driver& d) {
    if (!declare_war(d)) {
        return false;
    }
    for (int flights = 0; battle() && flights < 12; ++flights) {
        if (!attack_best_block(d)) {
            return false;
        }
        d.idle(30);
    }
    if (selected_screen() != screen::level_beaten) {
        return false;
    }
    d.idle(300);
    d.frame({key::enter});  // "Move Troops Forward!"
    d.idle(300);
    return battle() && match.flow.round == 1 && attack_best_block(d);
}

// Buildings of a board in the 3 x 3 block round a position.
template <class Tile>
int buildings_round_of(const std::vector<Tile>& map, int x, int y) {
    int count = 0;
    for (const Tile& tile : map) {
        if (std::abs(tile.x - x) <= tile_size && std::abs(tile.y - y) <= tile_size &&
            is_building(tile.kind)) {
            ++count;
        }
    }
    return count;
}

// The tile of a board whose blast would wreck the most buildings; the first of equals.
template <class Tile>
const Tile* most_crowded(const std::vector<Tile>& map) {
    const Tile* best = nullptr;
    for (const Tile& tile : map) {
        if (best == nullptr ||
            buildings_round_of(map, tile.x, tile.y) > buildings_round_of(map, best->x, best->y)) {
            best = &tile;
        }
    }
    return best;
}

bool versus_flight_over() {
    return !battle() || (match.flow.mode == game_mode::build && match.missile.target_x == 0 &&
                         match.missile.phase == missile_phase::unseen);
}

// The side on turn fires at the other's most crowded block from its own board, building a
// missile site first when it has no launcher left; false when it cannot fire. Nothing touches
// the other board while the site is built: the target is the same before and after.
template <class Own, class Enemy>
bool versus_launch(driver& d, const std::vector<Own>& own, const std::vector<Enemy>& enemy) {
    const Enemy* target = most_crowded(enemy);
    return target != nullptr && launch_from(d, own, target->x, target->y);
}

// Two people at one machine: player 1 on the keyboard, player 2 on its own controller. They
// fire in turn at each other's most crowded block until one board is bare; on the way a key of
// the side not on turn and key 1 are pressed, and do nothing.
bool versus(driver& d) {
    match.versus = true;
    if (!declare_war(d)) {
        return false;
    }
    bool inert_keys_pressed = false;
    for (int flights = 0; battle() && flights < 24; ++flights) {
        const bool player_2 = match.flow.turn == game_turn::player_2;
        d.from = player_2 ? input_side::player_2 : input_side::on_turn;
        const bool fired = player_2 ? versus_launch(d, match.player_2.map, match.player_1.map)
                                    : versus_launch(d, match.player_1.map, match.player_2.map);
        if (!fired) {
            return false;
        }
        if (player_2 && !inert_keys_pressed) {
            const game_turn turn = match.flow.turn;
            const int cursor_x = match.cursor.x;
            d.from = input_side::player_1;
            d.frame({key::b, key::enter});  // player 1's controller waits its turn
            d.from = input_side::on_turn;
            d.frame({key::one});
            if (match.flow.turn != turn || match.cursor.x != cursor_x) {
                return false;
            }
            inert_keys_pressed = true;
        }
        d.from = input_side::on_turn;
        if (!d.until(versus_flight_over, longest_flight)) {
            return false;
        }
        d.idle(30);
    }
    if (selected_screen() != screen::versus_over || !inert_keys_pressed) {
        return false;
    }
    d.idle(300);
    return true;
}

struct game {
    const char* name;
    bool (*script)(driver&);
    bool ends_with_quit;  // the window is closed at the end
    bool versus = false;  // a versus match: its recording says so
};

const game games[] = {
    {"flights", flights, false},     {"warning_and_blank_launch", warning_and_blank_launch, false},
    {"game_lost", game_lost, true},  {"level_beaten", level_beaten, false},
    {"versus", versus, false, true},
};

// Plays the script from `seed` into `path`; true when it showed all it must. `state` is where
// the game stood at its end.
bool record(const game& g, std::uint32_t seed, const std::string& path, std::string& state) {
    recording_media fake;
    recording_writer writer(path, seed, g.versus);
    event_recorder recorder(fake, writer);
    headless_game headless(fake, recorder, seed);
    driver d(fake, headless);
    const bool shown = g.script(d) && d.frames < 12000;
    if (shown && g.ends_with_quit) {
        d.idle(100);
        fake.request_quit();
        d.frame();
    }
    recorder.shut_down();
    state = end_state();
    std::printf("  seed %u: %s after %d frames (%d interceptors, %d blasts)\n", seed,
                shown ? "shown" : "not shown", d.frames, d.interceptors, d.blasts);
    return shown;
}

// Records every game into `out`; the status for main.
int record_all(const std::filesystem::path& out, const std::vector<std::string>& names) {
    for (const game& g : games) {
        if (!names.empty() && std::find(names.begin(), names.end(), g.name) == names.end()) {
            continue;
        }
        std::printf("%s\n", g.name);
        const std::string path = (out / (std::string(g.name) + ".krec")).string();
        bool recorded = false;
        std::string state;
        for (std::uint32_t seed = 1; seed <= 200 && !recorded; ++seed) {
            recorded = record(g, seed, path, state);
        }
        if (!recorded) {
            std::fprintf(stderr, "%s: no seed from 1 to 200 shows it\n", g.name);
            return 1;
        }
        // The recording played back must end where the game did.
        const replay_result back = replay_headless(load_recording(path));
        if (back.state != state) {
            std::fprintf(stderr, "%s: the replay ends elsewhere than the game:\n%s\n%s\n", g.name,
                         state.c_str(), back.state.c_str());
            return 1;
        }
        std::ofstream((out / (std::string(g.name) + ".end")).string()) << back.state;
        std::printf("  %u frames\n", back.frames_run);
    }
    return 0;
}

}  // namespace
}  // namespace korvanth::tests

int main(int argc, char* argv[]) {
    using namespace korvanth;
    using namespace korvanth::tests;
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvanth_record_games OUTPUT_DIR [NAME...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        return record_all(out, std::vector<std::string>(argv + 2, argv + argc));
    } catch (const media_error& failure) {
        std::fprintf(stderr, "korvanth_record_games: %s\n", failure.what());
        return 1;
    }
}
