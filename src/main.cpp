// KORVANTH: start the media layer, load everything, then run frames for ever at a steady pace,
// showing as many of them as the screen takes.
#include <cstdio>
#include <memory>

#include "platform/sdl_media.h"
#include "platform/sdl_pace.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

int main() {
    using namespace korvanth;
    std::unique_ptr<sdl_media> sdl;
    try {
        sdl = std::make_unique<sdl_media>();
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
