// Keeps the frame loop at a steady number of frames per second.
#pragma once

#include <chrono>

namespace korvanth {

// Sleeps until the next frame is due on a steady clock. A late frame does not make the
// following ones rush: lateness under one frame is absorbed by the schedule, and a frame
// that overran its slot by more restarts the schedule from now.
class frame_pacer {
public:
    explicit frame_pacer(int frames_per_second);
    void wait_for_next_frame();

private:
    std::chrono::steady_clock::duration period_;
    std::chrono::steady_clock::time_point next_due_;
};

}  // namespace korvanth
