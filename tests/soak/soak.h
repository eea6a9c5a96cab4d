// A long random storm of every key the game knows, with the game's invariants checked after
// every frame. Used by a short test under the sanitizers and by the long-run command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korvanth::tests {

struct soak_result {
    long frames = 0;
    long runs = 0;  // program runs: a frame that quits starts a fresh one
    long battle_frames = 0;
    long menu_frames = 0;
    long games_lost = 0;
    long levels_beaten = 0;
    long flights = 0;     // frames in which a flight began
    std::string failure;  // empty when every invariant held
};

// Runs `frames` frames from a fresh start with random draws seeded by `seed`.
// Stops at the first broken invariant and describes it in `failure`.
soak_result run_soak(long frames, std::uint32_t seed);

}  // namespace korvanth::tests
