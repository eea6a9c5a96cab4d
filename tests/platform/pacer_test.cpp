// The frame pacer's schedule, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include "platform/pacer.h"

namespace korvanth {
namespace {

using namespace std::chrono_literals;
using clock = frame_pacer::clock;

struct manual_clock {
    clock::time_point now{};
    std::vector<clock::duration> sleeps;  // how long each wait slept

    frame_pacer::time_source source() {
        return {[this] { return now; },
                [this](clock::time_point until) {
                    sleeps.push_back(until - now);
                    now = until;
                }};
    }
};

constexpr auto period =
    std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 270));

TEST(FramePacer, FramesComeOnePeriodApartWhateverTheWorkTook) {
    manual_clock time;
    frame_pacer pacer(270, time.source());
    const auto start = time.now;
    for (int frame = 0; frame < 270; ++frame) {
        time.now += 1ms;  // the frame's own work
        pacer.wait_for_next_frame();
    }
    EXPECT_EQ(time.now - start, 270 * period);  // one second, no drift
}

TEST(FramePacer, AFewLateMillisecondsAreMadeUpButAStallIsNotRushed) {
    manual_clock time;
    frame_pacer pacer(270, time.source());
    const auto start = time.now;
    time.now += period + 5ms;  // late by 5 ms: the schedule keeps its beat
    pacer.wait_for_next_frame();
    EXPECT_TRUE(time.sleeps.empty());
    pacer.wait_for_next_frame();
    pacer.wait_for_next_frame();
    EXPECT_EQ(time.now - start, 3 * period);

    time.now += 500ms;  // a real stall
    pacer.wait_for_next_frame();
    const auto after_stall = time.now;
    pacer.wait_for_next_frame();  // the next frame waits a whole period, no burst
    EXPECT_EQ(time.now - after_stall, period);
}

TEST(frame_pacer, lateness_up_to_a_tenth_of_a_second_is_made_up_by_frames_not_shown) {
    manual_clock time;
    frame_pacer pacer(270, time.source());
    pacer.limit_pictures(60);
    const auto start = time.now;
    time.now += 90ms;  // a present held back by the display, say
    int shown = 0;
    int frames = 0;
    while (time.sleeps.empty()) {  // catching up: no sleep until the schedule is met again
        shown += pacer.wait_for_next_frame() ? 1 : 0;
        ++frames;
    }
    EXPECT_EQ(frames, 25);  // the 24 frames due in those 90 ms, and the one that waits
    EXPECT_EQ(shown, 1);    // only the frame back on time is drawn
    EXPECT_EQ(time.now - start, 25 * period);  // the game lost no time
}

TEST(frame_pacer, the_screen_gets_no_more_pictures_than_it_shows) {
    struct case_ {
        double limit;
        int pictures;  // in one second of 270 frames
    };
    for (const case_ c : {case_{0, 270}, case_{60, 60}, case_{144, 144}, case_{300, 270}}) {
        manual_clock time;
        frame_pacer pacer(270, time.source());
        pacer.limit_pictures(c.limit);
        int shown = 0;
        for (int frame = 0; frame < 270; ++frame) {
            time.now += 500us;  // the frame's own work
            shown += pacer.wait_for_next_frame() ? 1 : 0;
        }
        EXPECT_NEAR(shown, c.pictures, 1) << "limit " << c.limit;
    }
}

TEST(frame_pacer, without_a_limit_every_frame_is_shown_even_a_late_one) {
    manual_clock time;
    frame_pacer pacer(270, time.source());
    time.now += 50ms;
    EXPECT_TRUE(pacer.wait_for_next_frame());
    EXPECT_TRUE(pacer.wait_for_next_frame());
}

TEST(frame_pacer, a_warning_wait_comes_on_top_of_the_pace) {
    manual_clock time;
    frame_pacer pacer(270, time.source());
    pacer.limit_pictures(60);
    pacer.wait_for_next_frame();
    for (int frame = 0; frame < 10; ++frame) {
        time.now += 33ms;  // the frame waited for its warning
        pacer.delay_schedule(33ms);
        time.sleeps.clear();
        pacer.wait_for_next_frame();
        EXPECT_EQ(time.sleeps.size(), 1u) << "frame " << frame << " was counted late";
    }
}

TEST(FramePacer, ALoopWokenByTheDisplayRunsTheFramesDueAndRestartsAfterAStall) {
    manual_clock time;
    frame_pacer pacer(270, time.source());
    const auto start = time.now;
    // A second of a 60 Hz display's wake-ups: the frames due at each are run.
    int frames = 0;
    for (int wake = 1; wake <= 60; ++wake) {
        time.now = start + wake * std::chrono::duration_cast<clock::duration>(1s) / 60;
        while (pacer.frame_due(time.now)) {
            pacer.take_frame(time.now);
            ++frames;
        }
    }
    EXPECT_EQ(frames, 270);
    EXPECT_TRUE(time.sleeps.empty());

    time.now += 5s;  // a hidden page: the schedule starts again with one frame
    int after_stall = 0;
    while (pacer.frame_due(time.now)) {
        pacer.take_frame(time.now);
        ++after_stall;
    }
    EXPECT_EQ(after_stall, 1);
    time.now += 50ms;  // lateness short of a stall is made up
    int caught_up = 0;
    while (pacer.frame_due(time.now)) {
        caught_up += pacer.take_frame(time.now) ? 0 : 1;
    }
    EXPECT_EQ(caught_up, 12) << "frames more than a period late are run, not on time";
}

}  // namespace
}  // namespace korvanth
