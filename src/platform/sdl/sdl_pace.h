// The game's pace on the real screen: 270 game frames a second, as many shown as it takes.
#pragma once

#include "platform/pacer.h"
#include "platform/sdl/sdl_media.h"

namespace korvanth {

class screen_pace {
  public:
    screen_pace(sdl_media& screen, int frames_per_second);

    // Call after each frame: sleeps until the next one is due and tells the screen whether to
    // draw and show it.
    void next_frame();
    // A wait outside the frames (for the other player's keys) moves the schedule on: the
    // frames after it run at the pace again instead of rushing to make it up.
    void delay(std::chrono::steady_clock::duration wait) { pacer_.delay_schedule(wait); }

  private:
    sdl_media& screen_;
    frame_pacer pacer_;
};

}  // namespace korvanth
