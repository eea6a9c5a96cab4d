// Frame pacing on the steady clock, and the choice of frames that reach the screen.
#include "platform/pacer.h"

namespace korvanth {

namespace {
// How far behind the schedule may fall and still be made up: a tenth of a second. A display
// locked to its refresh holds a present for up to 17 ms, a busy machine wakes us late now and
// then; both are made up by frames run without drawing. A longer stall (the machine suspended,
// a debugger) is not rushed through: the schedule starts afresh.
constexpr auto stall = std::chrono::milliseconds(100);
}  // namespace

frame_pacer::frame_pacer(int frames_per_second) : frame_pacer(frames_per_second, time_source{}) {}

frame_pacer::frame_pacer(int frames_per_second, time_source time)
    : time_(std::move(time)),
      period_(std::chrono::duration_cast<clock::duration>(
          std::chrono::duration<double>(1.0 / frames_per_second))),
      next_due_(time_.now() + period_),
      next_picture_(next_due_) {}

void frame_pacer::limit_pictures(double pictures_per_second) {
    picture_period_ = pictures_per_second > 0
                          ? std::chrono::duration_cast<clock::duration>(
                                std::chrono::duration<double>(1.0 / pictures_per_second))
                          : clock::duration::zero();
}

void frame_pacer::delay_schedule(clock::duration wait) {
    next_due_ += wait;
}

bool frame_pacer::take_frame(clock::time_point now) {
    bool on_time = true;
    if (now - next_due_ < stall) {
        on_time = now - next_due_ < period_;  // later than that: run it, do not draw it
    } else {
        next_due_ = now;  // a real stall: start afresh, never rush to catch up
    }
    next_due_ += period_;
    return on_time;
}

bool frame_pacer::wait_for_next_frame() {
    auto now = time_.now();
    if (now < next_due_) {
        time_.sleep_until(next_due_);
        now = next_due_;
    }
    const bool on_time = take_frame(now);

    if (picture_period_ == clock::duration::zero()) {
        return true;  // nothing holds the screen back: every frame is shown
    }
    if (!on_time || now < next_picture_) {
        return false;
    }
    next_picture_ += picture_period_;
    if (next_picture_ < now) {
        next_picture_ = now + picture_period_;  // long behind: no burst of pictures
    }
    return true;
}

}  // namespace korvanth
