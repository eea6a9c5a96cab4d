// Whole recorded games played back through the rules: every one must end exactly where it
// ended when it was recorded. tools/record-games records them anew after a deliberate change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "replay/headless.h"

namespace korvanth::tests {
namespace {

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RecordedGames, EveryGameEndsWhereItEndedWhenRecorded) {
    int games = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KORVANTH_GAMES_DIR)) {
        if (entry.path().extension() != ".krec") {
            continue;
        }
        ++games;
        SCOPED_TRACE(entry.path().filename().string());
        const recording played = load_recording(entry.path().string());
        const replay_result result = replay_headless(played);
        EXPECT_EQ(result.frames_run, played.end);
        std::filesystem::path expected = entry.path();
        expected.replace_extension(".end");
        EXPECT_EQ(result.state, file_text(expected));
    }
    EXPECT_GE(games, 4) << "the recorded games are missing from " << KORVANTH_GAMES_DIR;
}

}  // namespace
}  // namespace korvanth::tests
