// The pacer joined to the SDL screen.
#include "platform/sdl/sdl_pace.h"

#include <chrono>

namespace korvanth {

screen_pace::screen_pace(sdl_media& screen, int frames_per_second)
    : screen_(screen), pacer_(frames_per_second) {
    pacer_.limit_pictures(screen_.pictures_per_second());
}

void screen_pace::next_frame() {
    // A warning's wait belongs to its frame and comes on top of the pace.
    pacer_.delay_schedule(std::chrono::milliseconds(screen_.take_waited_ms()));
    screen_.show_frame(pacer_.wait_for_next_frame());
}

}  // namespace korvanth
