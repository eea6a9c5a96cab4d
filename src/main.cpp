// KORVANTH: start the media layer, load everything, then run frames for ever at a steady pace.
#include <cstdio>
#include <memory>

#include "platform/pacer.h"
#include "platform/sdl_media.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

int main() {
    using namespace korvanth;
    std::unique_ptr<sdl_media> sdl;
    try {
        sdl = std::make_unique<sdl_media>();
        set_media_layer(sdl.get());
        start_up(*sdl);
        frame_pacer pacer(frames_per_second);
        for (;;) {
            run_frame();  // ends the process through quit_game
            pacer.wait_for_next_frame();
        }
    } catch (const media_error& failure) {
        std::fprintf(stderr, "korvanth: %s\n", failure.what());
        if (sdl) {
            sdl->shut_down();
        }
        return 1;
    }
}
