// The pace of play, measured: runs the paced battle headless for a few seconds and prints
// frames per second and CPU time per frame. Usage: pace [seconds]. Run from the repository root.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/frame_rate.h"
#include "platform/pacer.h"
#include "platform/sdl/sdl_media.h"
#include "records/match_state.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korvanth;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    try {
        sdl_media m;
        set_media_layer(&m);
        start_up(m);
        match.flow.shown = screen::battle;  // straight into a battle, as "Declare War!" would

        frame_pacer pace(frames_per_second);
        pace.limit_pictures(m.pictures_per_second());
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_seconds();
        long frames = 0;
        double elapsed = 0;
        while (elapsed < seconds) {
            if (run_frame() == frame_end::quit) {
                break;  // the window was closed
            }
            pace.delay_schedule(std::chrono::milliseconds(m.take_waited_ms()));
            m.show_frame(pace.wait_for_next_frame());
            ++frames;
            elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double cpu = cpu_seconds() - cpu_start;
        std::printf("frames %ld in %.2f s: %.1f frames per second (target %d)\n", frames, elapsed,
                    frames / elapsed, frames_per_second);
        std::printf("CPU per frame %.3f ms, CPU use %.1f %% of one core\n", 1000.0 * cpu / frames,
                    100.0 * cpu / elapsed);
        std::printf("game time shown: %d s\n", match.flow.time);
        m.shut_down();
    } catch (const media_error& error) {
        std::fprintf(stderr, "pace: %s\n", error.what());
        return 1;
    }
    return 0;
}
