// Benchmarks of the real SDL backend with the software renderer (dummy video driver):
// a full battle frame, a title-screen frame, start-up to the first frame, and peak memory.
// Run from the repository root, where assets/ lives: tools/bench.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "combat/missile.h"
#include "platform/sdl/sdl_media.h"
#include "records/match_state.h"
#include "shell/battle_frame.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/menus.h"
#include "shell/start_up.h"

namespace korvanth {
namespace {

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs first, before the shared game below starts SDL for the frame benchmarks.
void start_up_to_first_frame(benchmark::State& state) {
    for (auto _ : state) {
        sdl_media m;
        set_media_layer(&m);
        start_up(m);
        run_frame();
        m.shut_down();
        set_media_layer(nullptr);
    }
    state.counters["peak_resident_MiB"] = static_cast<double>(peak_resident_kib()) / 1024.0;
}
BENCHMARK(start_up_to_first_frame)->Unit(benchmark::kMillisecond)->Iterations(10);

// One started game shared by the frame benchmarks.
media& started_game() {
    static std::unique_ptr<sdl_media> game = [] {
        auto m = std::make_unique<sdl_media>();
        set_media_layer(m.get());
        start_up(*m);
        return m;
    }();
    return *game;
}

// Everything on the battle screen at once: both boards, cursor, panel, texts, a missile in
// flight and interceptors climbing towards it. No warning: its 33 ms wait is real time on top
// of the frame's work, and would hide it.
struct battle_scene {
    flow_record flow;
    missile_record missile;
    std::vector<defence_unit> interceptors;
    int radars;
};

battle_scene busy_battle() {
    match.flow.shown = screen::battle;
    match.flow.disable_messages = false;
    match.flow.mode = game_mode::attack_launch;
    match.flow.turn = game_turn::player_1;
    match.missile.kind = warhead::twin;
    match.missile.damage = 40;
    show_flying(match.missile, missile_side::player_1, missile_look::twin);
    match.missile.original_x = 100;
    match.missile.original_y = 150;
    match.missile.current_x = 420;
    match.missile.current_y = 330;
    match.missile.target_x = 650;
    match.missile.target_y = 500;
    match.missile.duration = 10;
    std::vector<defence_unit> interceptors;
    for (double x : {575.0, 625.0, 675.0}) {
        interceptors.push_back({.original_x = x,
                                .original_y = 525,
                                .target_x = 420,
                                .target_y = 330,
                                .current_x = x - 60,
                                .current_y = 450,
                                .fired = true});
    }
    return {match.flow, match.missile, interceptors, 2};
}

void restore(const battle_scene& scene) {
    match.flow = scene.flow;
    match.missile = scene.missile;
    match.interceptors = scene.interceptors;
    match.radars = scene.radars;
}

void battle_frame_with_everything(benchmark::State& state) {
    media& m = started_game();
    battle_scene scene = busy_battle();
    int frame = 0;
    for (auto _ : state) {
        // The same busy picture every time, but for the missile: it moves every frame, and
        // the screen has to take it away from where it was and draw it where it is.
        scene.missile.current_x = 300 + frame % 200;
        scene.missile.current_y = 250 + frame % 150;
        ++frame;
        restore(scene);
        battle_frame();
        m.present();
    }
}
BENCHMARK(battle_frame_with_everything)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The same frames, a fixed number of them, for counting instructions (valgrind --tool=callgrind).
BENCHMARK(battle_frame_with_everything)->Unit(benchmark::kMillisecond)->Iterations(600);

void battle_frame_plain(benchmark::State& state) {
    media& m = started_game();
    set_first_values();
    match.flow.shown = screen::battle;
    for (auto _ : state) {
        match.flow.paused = true;  // hold the picture still: counters and combat stand
        battle_frame();
        m.present();
    }
}
BENCHMARK(battle_frame_plain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void title_screen_frame(benchmark::State& state) {
    media& m = started_game();
    set_first_values();
    (void)m;
    for (auto _ : state) {
        run_frame();
    }
}
BENCHMARK(title_screen_frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace korvanth

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Peak memory of the whole run, all benchmarks included.
    std::printf("peak resident memory: %.1f MiB\n",
                static_cast<double>(korvanth::peak_resident_kib()) / 1024.0);
    return 0;
}
