// Keeps the game at a steady number of frames per second, and says which frames the screen
// can take.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korvanth {

// Sleeps until the next frame is due on a steady clock. Every game frame runs, at the game's
// pace; the screen may take fewer pictures than that. A late frame does not make the following
// ones rush: lateness up to a tenth of a second is made up by frames that are run but not
// shown, and a longer stall restarts the schedule from now.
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

    // The screen shows at most this many pictures a second; 0 (the start) shows every frame.
    void limit_pictures(double pictures_per_second);

    // A wait that belongs to the frame (a warning's) comes on top of the pace: it moves the
    // schedule instead of making the frame late.
    void delay_schedule(clock::duration wait);

    // Sleeps until the next frame is due. True when that frame is to be drawn and shown: it is
    // on time and the screen is ready for a picture.
    bool wait_for_next_frame();

    // For a loop woken by the display instead of sleeping (the browser's animation frame):
    // whether a frame is due at `now`, and taking it, by the same rule. take_frame answers
    // whether the frame is on time; after a stall it restarts the schedule from `now`.
    bool frame_due(clock::time_point now) const { return now >= next_due_; }
    bool take_frame(clock::time_point now);
    // The frame taken could not run yet (its keys are still to come): the next one is due at
    // `now`, and the pace goes on from whenever it runs, without a rush to make up the wait.
    void start_afresh(clock::time_point now) { next_due_ = now; }

  private:
    time_source time_;
    clock::duration period_;
    clock::duration picture_period_{};  // zero: every frame
    clock::time_point next_due_;
    clock::time_point next_picture_;
};

// A screen the pace drives: it is told whether the coming frame is drawn and shown, and tells
// how long the frame waited (a warning's wait), which moves the schedule.
class paced_screen {
  public:
    virtual ~paced_screen() = default;
    // A frame that is not shown runs all its steps; its drawing costs nothing.
    virtual void show_frame(bool shown) = 0;
    // Milliseconds waited since the last call.
    virtual int take_waited_ms() = 0;
    // Whether the game's frames wait (the keys card is over the picture): none runs, so the
    // battle stands still while the player reads, and a recording, which counts frames, is
    // the same.
    virtual bool frames_held() const { return false; }
};

}  // namespace korvanth
