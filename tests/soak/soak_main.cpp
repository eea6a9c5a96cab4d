// The long soak: korvanth_soak [frames] [seed]. Prints what the storm reached.
#include <cstdlib>
#include <iostream>

#include "soak/soak.h"

// Runs one storm with the given or default arguments and turns its result into printed totals and
// an exit status.
int main(int argc, char** argv) {
    // Text that is not a number becomes 0, which runs no frames.
    const long frames = argc > 1 ? std::atol(argv[1]) : 5000000;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::atol(argv[2]) : 1);
    const auto result = korvanth::tests::run_soak(frames, seed);
    // A failure reported at frame 41 shows 42 frames here, because the failing frame is counted
    // too.
    std::cout << "frames " << result.frames << ", program runs " << result.runs
              << ", battle frames " << result.battle_frames << ", menu frames "
              << result.menu_frames << ", flights " << result.flights << ", games lost "
              << result.games_lost << ", levels beaten " << result.levels_beaten << "\n";
    if (!result.failure.empty()) {
        std::cout << "FAILED: " << result.failure << "\n";
        return 1;
    }
    std::cout << "every invariant held\n";
    return 0;
}
