// KORVANTH: read the options, start the media layer, load everything, then run frames at a
// steady pace, showing as many of them as the screen takes, recording or replaying them when
// asked.
#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/random.h"
#include "platform/recording_file.h"
#include "platform/replay_media.h"
#include "platform/sdl_media.h"
#include "platform/sdl_pace.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace {

using namespace korvanth;

constexpr const char* game_version = KORVANTH_VERSION;  // project() in CMakeLists.txt
// Exit status for a command line or a recording the game cannot follow.
constexpr int refused_status = 2;

struct replay_options {
    std::optional<std::uint32_t> seed;
    std::string record_path;  // absolute, so that they do not move with the working directory
    std::string replay_path;
};

const char* const usage =
    "usage: korvanth [--seed N] [--record FILE] [--replay FILE]\n"
    "  --seed N        start the random source from N (0 to 4294967295)\n"
    "  --record FILE   write every frame's keys to FILE\n"
    "  --replay FILE   play FILE back, then end\n";

std::optional<std::uint32_t> seed_of(const std::string& text) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Reads the options; prints the problem and returns nothing when they cannot be followed.
std::optional<replay_options> parse(int argc, char* argv[]) {
    enum { seed = 1, record, replay };
    const option table[] = {{"seed", required_argument, nullptr, seed},
                            {"record", required_argument, nullptr, record},
                            {"replay", required_argument, nullptr, replay},
                            {nullptr, 0, nullptr, 0}};
    replay_options chosen;
    opterr = 0;
    for (int id; (id = getopt_long(argc, argv, "", table, nullptr)) != -1;) {
        const std::string value = optarg != nullptr ? optarg : "";
        if (id == seed && (chosen.seed = seed_of(value))) {
            continue;
        }
        if ((id == record || id == replay) && !value.empty()) {
            (id == record ? chosen.record_path : chosen.replay_path) =
                std::filesystem::absolute(value).string();
            continue;
        }
        if (id == seed) {
            std::fprintf(stderr, "korvanth: --seed %s: not a whole number from 0 to %u\n%s",
                         value.c_str(), UINT32_MAX, usage);
        } else {
            std::fprintf(stderr, "korvanth: %s: not understood\n%s", argv[optind - 1], usage);
        }
        return std::nullopt;
    }
    if (optind < argc) {
        std::fprintf(stderr, "korvanth: %s: not understood\n%s", argv[optind], usage);
        return std::nullopt;
    }
    if (chosen.seed && !chosen.replay_path.empty()) {
        std::fprintf(stderr, "korvanth: --seed and --replay: a recording has its own seed\n%s",
                     usage);
        return std::nullopt;
    }
    return chosen;
}

// Shuts down after a failure, saying what else went wrong on the way.
void shut_down_after_failure(media* layer) {
    if (layer == nullptr) {
        return;
    }
    try {
        layer->shut_down();
    } catch (const media_error& failure) {
        std::fprintf(stderr, "korvanth: %s\n", failure.what());
    }
}

int play(const replay_options& chosen, std::optional<recording> played) {
    const std::uint32_t seed = played        ? played->seed
                               : chosen.seed ? *chosen.seed
                                             : seed_from_system();
    seed_random(seed);
    std::unique_ptr<sdl_media> sdl;
    std::unique_ptr<event_replayer> replayer;
    std::unique_ptr<event_recorder> recorder;
    media* layer = nullptr;
    try {
        sdl = std::make_unique<sdl_media>();
        layer = sdl.get();
        if (played) {
            replayer = std::make_unique<event_replayer>(*layer, std::move(*played));
            layer = replayer.get();
        }
        if (!chosen.record_path.empty()) {
            recorder =
                std::make_unique<event_recorder>(*layer, chosen.record_path, game_version, seed);
            layer = recorder.get();
        }
        set_media_layer(layer);
        start_up(*layer);
        screen_pace pace(*sdl, frames_per_second);
        // Without a replay this ends only through quit_game.
        while (!replayer || !replayer->finished()) {
            run_frame();
            pace.next_frame();
        }
        layer->shut_down();
        return 0;
    } catch (const media_error& failure) {
        std::fprintf(stderr, "korvanth: %s\n", failure.what());
        shut_down_after_failure(layer);
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::optional<replay_options> chosen = parse(argc, argv);
    if (!chosen) {
        return refused_status;
    }
    std::optional<recording> played;
    if (!chosen->replay_path.empty()) {
        try {
            played = load_recording(chosen->replay_path, game_version);
        } catch (const recording_error& refused) {
            std::fprintf(stderr, "korvanth: %s\n", refused.what());
            return refused_status;
        }
    }
    return play(*chosen, std::move(played));
}
