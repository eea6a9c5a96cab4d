// The first window's size: the scale asked for where it fits, else the largest that does,
// else the picture made smaller.
#include "platform/window_fit.h"

#include <gtest/gtest.h>

namespace korvanth {
namespace {

TEST(WindowFit, TheWindowTakesTheLargestScaleTheScreenHasRoomFor) {
    struct case_t {
        const char* name;
        int wanted, room_width, room_height;
        window_fit fit;
    };
    const case_t cases[] = {
        {"room for it", 2, 1920, 1600, {2, 1700, 1500, false}},
        {"exactly room", 2, 1700, 1500, {2, 1700, 1500, false}},
        {"a pixel short in height", 2, 1700, 1499, {1, 850, 750, true}},
        {"a large screen, a larger scale", 8, 3840, 2160, {2, 1700, 1500, true}},
        {"smaller than the plain picture", 1, 800, 600, {1, 680, 600, true}},
        {"the screen does not say", 3, 0, 0, {3, 2550, 2250, false}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const window_fit fit = fit_window(c.wanted, 850, 750, c.room_width, c.room_height);
        EXPECT_EQ(fit.scale, c.fit.scale);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
        EXPECT_EQ(fit.smaller, c.fit.smaller);
    }
}

}  // namespace
}  // namespace korvanth
