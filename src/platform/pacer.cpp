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
    } else if (now - next_due_ < period_) {
        next_due_ += period_;  // a little late (sleep jitter): keep the schedule, no drift
    } else {
        next_due_ = now + period_;  // a whole frame late: start afresh, never rush to catch up
    }
}

}  // namespace korvanth
