// KORVANTH: read the options, start the media layer, load everything, then run frames at a
// steady pace, showing as many of them as the screen takes, recording or replaying them when
// asked.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "options.h"
#include "platform/random.h"
#include "platform/sdl/sdl_media.h"
#include "platform/sdl/sdl_pace.h"
#include "records/catalogue.h"
#include "records/match_state.h"
#include "replay/recording_file.h"
#include "replay/replay_media.h"
#include "shell/battle_frame.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace {

using namespace korvanth;

// Exit status for a command line or a recording the game cannot follow.
constexpr int refused_status = 2;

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

// Runs the game; `played` replays a recording, `writer` records one.
int play(const options& chosen, std::optional<recording> played, std::uint32_t seed,
         recording_writer* writer) {
    seed_random(seed);
    const bool versus = played ? played->versus : chosen.versus;
    std::unique_ptr<sdl_media> sdl;
    std::unique_ptr<event_replayer> replayer;
    std::unique_ptr<event_recorder> recorder;
    media* layer = nullptr;
    try {
        sdl = std::make_unique<sdl_media>(
            sdl_settings{.scale = chosen.scale,
                         .fullscreen = chosen.fullscreen,
                         .mute = chosen.mute,
                         .volume = chosen.volume,
                         .icon_path = asset_folder + "images/icon.png",
                         .card_path = asset_folder + "images/keys-card.png",
                         .versus = versus});
        layer = sdl.get();
        if (played) {
            replayer = std::make_unique<event_replayer>(*layer, std::move(*played));
            layer = replayer.get();
        }
        if (writer != nullptr) {
            recorder = std::make_unique<event_recorder>(*layer, *writer);
            layer = recorder.get();
        }
        set_media_layer(layer);
        start_up(*layer);
        match.versus = versus;
        screen_pace pace(*sdl, frames_per_second);
        // Without a replay this ends only when a frame quits the game.
        bool replay_over = false;
        const int status = run_frames(
            screen_preferences{.captions = chosen.captions},
            [&replayer, &replay_over] {
                replay_over = replayer && replayer->finished();
                return !replay_over;
            },
            [&pace] { pace.next_frame(); });
        if (replay_over && replayer->cut()) {
            std::fprintf(stderr, "korvanth: %s: cut short at frame %u (no end line)\n",
                         chosen.replay_path.c_str(), static_cast<unsigned>(replayer->end()));
        }
        return status;
    } catch (const media_error& failure) {
        std::fprintf(stderr, "korvanth: %s\n", failure.what());
        shut_down_after_failure(layer);
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const parsed_options parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.what) {
        case parsed_options::outcome::help:
            std::fputs(usage_text().c_str(), stdout);
            return 0;
        case parsed_options::outcome::version:
            std::fputs(version_line().c_str(), stdout);
            return 0;
        case parsed_options::outcome::refused:
            std::fprintf(stderr, "korvanth: %s\n%s", parsed.problem.c_str(), usage_text().c_str());
            return refused_status;
        case parsed_options::outcome::play:
            break;
    }
    // The settings file first, then the command line again on top of it: the command line wins.
    const parsed_options file = read_settings_file(settings_file_path());
    if (file.what == parsed_options::outcome::refused) {
        std::fprintf(stderr, "korvanth: %s\n", file.problem.c_str());
        return refused_status;
    }
    const options chosen =
        parse_options(std::vector<std::string>(argv + 1, argv + argc), file.chosen).chosen;
    // A recording that cannot be read is refused before anything starts. Its path was made
    // absolute when the options were read, so the data folder below does not move it.
    std::optional<recording> played;
    if (!chosen.replay_path.empty()) {
        try {
            played = load_recording(chosen.replay_path);
        } catch (const recording_error& refused) {
            std::fprintf(stderr, "korvanth: %s\n", refused.what());
            return refused_status;
        }
    }
    // The assets are found by their paths under ./assets/, so the data folder becomes the
    // working directory.
    if (!chosen.data_dir.empty()) {
        if (chdir(chosen.data_dir.c_str()) != 0) {
            std::fprintf(stderr, "korvanth: --data %s: %s\n", chosen.data_dir.c_str(),
                         std::strerror(errno));
            return refused_status;
        }
        struct stat assets {};
        if (stat("assets", &assets) != 0 || !S_ISDIR(assets.st_mode)) {
            std::fprintf(stderr, "korvanth: --data %s: no assets/ folder in it\n",
                         chosen.data_dir.c_str());
            return refused_status;
        }
    }
    const std::uint32_t seed = played        ? played->seed
                               : chosen.seed ? *chosen.seed
                                             : seed_from_system();
    // The recording is claimed before the window opens: a second game recording to the same
    // file is refused, and one that cannot be written stops here.
    std::optional<recording_writer> writer;
    if (!chosen.record_path.empty()) {
        try {
            writer.emplace(chosen.record_path, seed, played ? played->versus : chosen.versus);
        } catch (const recording_error& refused) {
            std::fprintf(stderr, "korvanth: %s\n", refused.what());
            return refused_status;
        } catch (const media_error& failure) {
            std::fprintf(stderr, "korvanth: %s\n", failure.what());
            return 1;
        }
    }
    return play(chosen, std::move(played), seed, writer ? &*writer : nullptr);
}
