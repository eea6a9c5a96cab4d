// A short soak, run by the check build and again under the sanitizers.
#include <gtest/gtest.h>

#include "soak/soak.h"

namespace korvanth::tests {
namespace {

TEST(Soak, ARandomKeyStormKeepsEveryInvariant) {
    // A seed whose storm reaches both end screens; it storms alike on every build.
    const soak_result result = run_soak(200000, 6);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.frames, 200000);
    // The storm must reach every screen and real fighting, or it proves little.
    EXPECT_GT(result.battle_frames, 0);
    EXPECT_GT(result.menu_frames, 0);
    EXPECT_GT(result.flights, 0);
    EXPECT_GT(result.games_lost, 0);
    EXPECT_GT(result.levels_beaten, 0);
    EXPECT_GT(result.runs, 1);
}

}  // namespace
}  // namespace korvanth::tests
