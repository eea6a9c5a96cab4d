// Frame pacing on the steady clock.
#include "platform/pacer.h"

namespace korvanth {

namespace {
// How far behind the schedule may fall and still be made up: four frames, about 15 ms at 270
// frames a second. On a busy machine the scheduler wakes us a few milliseconds late now and
// then; making that up keeps the game at its speed, and four quick frames are not seen.
constexpr int frames_made_up = 4;
}  // namespace

frame_pacer::frame_pacer(int frames_per_second) : frame_pacer(frames_per_second, time_source{}) {}

frame_pacer::frame_pacer(int frames_per_second, time_source time)
    : time_(std::move(time)),
      period_(std::chrono::duration_cast<clock::duration>(
          std::chrono::duration<double>(1.0 / frames_per_second))),
      next_due_(time_.now() + period_) {}

void frame_pacer::wait_for_next_frame() {
    const auto now = time_.now();
    if (now < next_due_) {
        time_.sleep_until(next_due_);
        next_due_ += period_;
    } else if (now - next_due_ < period_ * frames_made_up) {
        next_due_ += period_;  // a little late: keep the schedule
    } else {
        next_due_ = now + period_;  // a real stall: start afresh, never rush to catch up
    }
}

}  // namespace korvanth
