// Keeps the frame loop at a steady number of frames per second.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korvanth {

// Sleeps until the next frame is due on a steady clock. A late frame does not make the
// following ones rush: lateness of a few frames is made up at once, and a longer stall
// restarts the schedule from now instead of running the missed frames back to back.
class frame_pacer {
  public:
    using clock = std::chrono::steady_clock;

    // The clock and the sleep are replaceable so the schedule can be tested without waiting.
    struct time_source {
        std::function<clock::time_point()> now = [] { return clock::now(); };
        std::function<void(clock::time_point)> sleep_until = [](clock::time_point t) {
            std::this_thread::sleep_until(t);
        };
    };

    explicit frame_pacer(int frames_per_second);
    frame_pacer(int frames_per_second, time_source time);
    void wait_for_next_frame();

  private:
    time_source time_;
    clock::duration period_;
    clock::time_point next_due_;
};

}  // namespace korvanth
