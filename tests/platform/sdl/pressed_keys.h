// The game's keys that the SDL layer has taken in, where a test expects nothing but presses.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_media.h"

namespace korvanth {

inline std::vector<key> pressed_keys(sdl_media& sdl) {
    std::vector<key> keys;
    for (const input_event& e : sdl.take_events()) {
        EXPECT_EQ(e.type, input_event::kind::key_press);
        keys.push_back(e.key);
    }
    return keys;
}

}  // namespace korvanth
