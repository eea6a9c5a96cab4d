// Keeps the frame loop at a steady number of frames per second.
#pragma once

#include <chrono>

namespace korvanth {

// Sleeps until the next frame is due on a steady clock. A late frame does not make the
// following ones rush: the schedule restarts from now when a frame overran its slot.
class frame_pacer {
public:
    explicit frame_pacer(int frames_per_second);
    void wait_for_next_frame();

private:
    std::chrono::steady_clock::duration period_;
    std::chrono::steady_clock::time_point next_due_;
};

}  // namespace korvanth
