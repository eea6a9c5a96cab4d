// Frame pacing on the steady clock.
#include "platform/pacer.h"

#include <thread>

namespace korvanth {

frame_pacer::frame_pacer(int frames_per_second)
    : period_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / frames_per_second))),
      next_due_(std::chrono::steady_clock::now() + period_) {}

void frame_pacer::wait_for_next_frame() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_due_) {
        std::this_thread::sleep_until(next_due_);
        next_due_ += period_;
    } else {
        next_due_ = now + period_;  // late: start a fresh schedule, no catching up
    }
}

}  // namespace korvanth
