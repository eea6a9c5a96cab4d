// The player's choices that both the command line and the settings file set, compared one by one.
#pragma once

#include <gtest/gtest.h>

#include "session/options.h"

namespace korvanth {

inline void expect_same_choices(const options& got, const options& expected) {
    EXPECT_EQ(got.scale, expected.scale);
    EXPECT_EQ(got.fullscreen, expected.fullscreen);
    EXPECT_EQ(got.mute, expected.mute);
    EXPECT_EQ(got.volume, expected.volume);
    EXPECT_EQ(got.captions, expected.captions);
    EXPECT_EQ(got.assist, expected.assist);
}

}  // namespace korvanth
