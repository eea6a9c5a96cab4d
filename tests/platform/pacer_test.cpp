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

}  // namespace
}  // namespace korvanth
