// KORVANTH: read the options, start the media layer, load everything, then run frames for ever
// at a steady pace, showing as many of them as the screen takes.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "options.h"
#include "platform/sdl_media.h"
#include "platform/sdl_pace.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace {

// Exit status for a command line the game cannot follow.
constexpr int refused_status = 2;

}  // namespace

int main(int argc, char* argv[]) {
    using namespace korvanth;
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
    const options& chosen = parsed.chosen;
    // The assets are found by their paths under ./assets/, so the data folder becomes the
    // working directory.
    if (!chosen.data_dir.empty() && chdir(chosen.data_dir.c_str()) != 0) {
        std::fprintf(stderr, "korvanth: --data %s: %s\n", chosen.data_dir.c_str(),
                     std::strerror(errno));
        return refused_status;
    }

    std::unique_ptr<sdl_media> sdl;
    try {
        sdl = std::make_unique<sdl_media>(sdl_settings{
            .scale = chosen.scale, .fullscreen = chosen.fullscreen, .mute = chosen.mute});
        set_media_layer(sdl.get());
        start_up(*sdl);
        screen_pace pace(*sdl, frames_per_second);
        for (;;) {
            run_frame();  // ends the process through quit_game
            pace.next_frame();
        }
    } catch (const media_error& failure) {
        std::fprintf(stderr, "korvanth: %s\n", failure.what());
        if (sdl) {
            sdl->shut_down();
        }
        return 1;
    }
}
