// The game session: the keys it runs on, when it stops, what it records and the words it ends
// with, the same for every front end.
#include "session/game_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/match_state.h"
#include "support/recording_media.h"

namespace korvanth::tests {
namespace {

using kind = media_call::kind;

// The pace's side of the screen: whether frames were to be shown.
struct screen_spy : paced_screen {
    void show_frame(bool shown) override { shown_frames.push_back(shown); }
    int take_waited_ms() override { return 0; }
    std::vector<bool> shown_frames;
};

// A recording file of the given frames and end, as the game writes one.
std::string recording_text(const std::string& body) {
    return "KORVANTH recording\nrules " + std::to_string(rules_version) + "\nseed 7\n" + body;
}

class GameSession : public ::testing::Test {
  protected:
    ~GameSession() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    recording_media fake;
    screen_spy screen;
    std::string folder = (std::filesystem::temp_directory_path() /
                          ("korvanth-session-" + std::to_string(::getpid())))
                             .string();
};

// Before every frame the keys are asked for: a replay stops when they run out, with a word
// for one cut short, and the media layer is shut down once whichever way the game ends.
TEST_F(GameSession, AGameRunsUntilItsKeysRunOutOrAFrameQuits) {
    struct case_t {
        const char* name;
        std::string recording;  // empty: the player's keys
        bool close;             // the close button before the first frame
        game_step how;
        std::uint64_t frames;
        std::string note;
    };
    const case_t cases[] = {
        {"a replay of no frames", recording_text("end 0\n"), false, game_step::over, 0, ""},
        {"a replay of three frames", recording_text("1 return\nend 3\n"), false, game_step::over, 3,
         ""},
        {"a replay cut short", recording_text("1 return\n2 down\n"), false, game_step::over, 3,
         "cut short at frame 3 (no end line)"},
        {"the close button in a replay", recording_text("end 5\n"), true, game_step::quit, 0, ""},
        {"the close button", "", true, game_step::quit, 0, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        recording_media fake;  // a fresh screen for each game
        const std::string replay = c.recording.empty() ? "" : write("in.krec", c.recording);
        game_session game({.seed = 7, .replay_path = replay});
        ASSERT_TRUE(game.start(fake, screen));
        EXPECT_EQ(game.replaying(), !replay.empty());
        if (c.close) {
            fake.request_quit();
        }
        game_step how = game_step::ran;
        for (int step = 0; step < 10 && how == game_step::ran; ++step) {
            how = game.step();
        }
        EXPECT_EQ(how, c.how);
        EXPECT_EQ(game.frames(), c.frames);
        EXPECT_EQ(fake.of_kind(kind::present).size(), c.frames);
        EXPECT_EQ(game.end_note(), c.note);
        EXPECT_EQ(fake.of_kind(kind::shut_down).size(), 1u);
        EXPECT_EQ(game.step(), game_step::failed) << "a game that ended ran on";
    }
}

TEST_F(GameSession, TheSeedComesFromTheOptionsOrTheRecording) {
    EXPECT_EQ(game_session({.seed = 99}).seed(), 99u);
    const std::string replay = write("seed.krec", recording_text("end 1\n"));
    EXPECT_EQ(game_session({.replay_path = replay}).seed(), 7u);
    EXPECT_THROW(game_session({.replay_path = folder + "/none.krec"}), recording_error);
}

// The recording holds the keys the game took, frame by frame, and its end.
TEST_F(GameSession, ARecordedGameHoldsItsKeysAndEnd) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/out.krec";
    {
        game_session game({.seed = 7});
        game.record_to(path);
        ASSERT_TRUE(game.start(fake, screen));
        EXPECT_EQ(game.step(), game_step::ran);
        fake.press(key::down);
        EXPECT_EQ(game.step(), game_step::ran);
        fake.request_quit();
        EXPECT_EQ(game.step(), game_step::quit);
        EXPECT_EQ(game.recorded_path(), path);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), recording_text("1 down\n2 quit\nend 3\n"));
}

// A versus match is asked for, or is the recording's own: the match and the recording say so.
TEST_F(GameSession, VersusIsAskedForOrTheRecordingsOwn) {
    const std::string versus_replay = write(
        "versus.krec", "KORVANTH recording\nrules " + std::to_string(rules_version) + "\nversus " +
                           std::to_string(versus_version) + "\nseed 7\nend 1\n");
    const std::string plain_replay = write("plain.krec", recording_text("end 1\n"));
    struct case_t {
        const char* name;
        session_options chosen;
        bool versus;
    };
    const case_t cases[] = {
        {"asked for", {.seed = 7, .versus = true}, true},
        {"not asked for", {.seed = 7}, false},
        {"a versus recording", {.replay_path = versus_replay}, true},
        {"a plain recording", {.replay_path = plain_replay}, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        recording_media screen_fake;
        game_session game(c.chosen);
        EXPECT_EQ(game.versus(), c.versus);
        ASSERT_TRUE(game.start(screen_fake, screen));
        EXPECT_EQ(match.versus, c.versus);
    }
    match.versus = false;
}

// A peer's keys may be late: the frame waits for them, and nothing runs meanwhile.
TEST_F(GameSession, AFrameWaitsUntilItsKeysAreThere) {
    struct late_keys : input_source {
        explicit late_keys(media& real) : real(real) {}
        media& layer() override { return real; }
        readiness next_frame() override { return there ? readiness::ready : readiness::not_yet; }
        media& real;
        bool there = false;
    };
    late_keys* keys = nullptr;
    game_session game({.seed = 7});
    ASSERT_TRUE(game.start(fake, screen, [&keys](media& real) {
        auto made = std::make_unique<late_keys>(real);
        keys = made.get();
        return made;
    }));
    fake.clear();
    EXPECT_EQ(game.step(), game_step::waiting);
    EXPECT_TRUE(fake.calls.empty()) << "a frame ran without its keys";
    keys->there = true;
    EXPECT_EQ(game.step(), game_step::ran);
    EXPECT_EQ(game.frames(), 1u);
}

// A media layer that fails on start-up is shut down and the failure kept for the front end.
TEST_F(GameSession, AFailedStartShutsTheLayerDownAndSaysWhy) {
    fake.missing = {"./assets/images/blank.png"};
    game_session game({.seed = 7});
    EXPECT_FALSE(game.start(fake, screen));
    ASSERT_EQ(game.failure().size(), 1u);
    EXPECT_NE(game.failure()[0].find("blank.png"), std::string::npos) << game.failure()[0];
    EXPECT_EQ(fake.of_kind(kind::shut_down).size(), 1u);
    EXPECT_EQ(game.step(), game_step::failed);
}

// The page's animation frame runs what is due, at most as many as it is given, and draws only
// the last frame it runs.
TEST_F(GameSession, DueFramesDrawOnlyTheLastOfThem) {
    frame_pacer::clock::time_point now{std::chrono::hours(1)};
    game_session game({.seed = 7});
    game.keep_time_by({.now = [&] { return now; }, .sleep_until = [](auto) {}});
    ASSERT_TRUE(game.start(fake, screen));
    const auto last_of = [](std::size_t frames) {
        std::vector<bool> shown(frames, false);
        shown.back() = true;
        return shown;
    };

    now += std::chrono::milliseconds(30);  // 8 frames fall due, one every 1/270 s
    EXPECT_EQ(game.run_due(1000), game_step::ran);
    EXPECT_EQ(game.frames(), 8u);
    EXPECT_EQ(screen.shown_frames, last_of(8));

    screen.shown_frames.clear();
    EXPECT_EQ(game.run_due(1000), game_step::ran);  // none due yet
    EXPECT_EQ(game.frames(), 8u);

    now += std::chrono::milliseconds(30);
    EXPECT_EQ(game.run_due(3), game_step::ran);
    EXPECT_EQ(game.frames(), 11u);
    EXPECT_EQ(screen.shown_frames, last_of(3));
}

}  // namespace
}  // namespace korvanth::tests
