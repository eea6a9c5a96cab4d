// PLACEHOLDER: the frame loop is being written.
#include "shell/frame_loop.h"

#include "platform/process.h"

namespace korvanth {

screen selected_screen() { return screen::title; }
void take_screen_events(const std::function<void(key)>&) {}
void run_frame() {}
void quit_game() {
    media_layer().shut_down();
    exit_process(0);
}

}  // namespace korvanth
