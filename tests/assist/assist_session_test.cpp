// The assist through the session: the keys pointing stands for reach the recording as keys and
// replay to the same pictures, the first q never reaches the rules, and the keys card holds the
// frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/match_state.h"
#include "session/game_session.h"
#include "support/recording_media.h"

namespace korvanth::tests {
namespace {

using kind = media_call::kind;

struct held_screen : paced_screen {
    void show_frame(bool) override {}
    int take_waited_ms() override { return 0; }
    bool frames_held() const override { return held; }
    bool held = false;
};

class AssistSession : public ::testing::Test {
  protected:
    ~AssistSession() override { std::filesystem::remove_all(folder); }

    std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every picture the game drew, frame by frame, as the fake logged it.
    static std::vector<std::string> pictures(const recording_media& fake) {
        // A text's handle goes with its frame: its words are kept in the call.
        std::vector<std::string> log;
        for (const media_call& call : fake.calls) {
            if (call.what == kind::draw || call.what == kind::render_text ||
                call.what == kind::fill || call.what == kind::present) {
                log.push_back(std::to_string(static_cast<int>(call.what)) + " " + call.words + " " +
                              std::to_string(call.x) + "," + std::to_string(call.y));
            }
        }
        return log;
    }

    held_screen screen;
    std::string folder =
        (std::filesystem::temp_directory_path() / ("korvanth-assist-" + std::to_string(::getpid())))
            .string();
};

// A game played by clicks: the title left by a click, the attack tool taken on the panel, a
// launcher and a target chosen and fired on, all as keys in the recording; the recording
// replayed without the assist draws the same pictures.
TEST_F(AssistSession, AGamePlayedByPointingRecordsKeysAndReplaysTheSame) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/pointed.krec";
    recording_media played;
    {
        game_session game({.seed = 11, .assist = true});
        game.record_to(path);
        ASSERT_TRUE(game.start(played, screen));
        std::vector<strip_text> strips;
        game.on_strip([&strips](const strip_text& shown) { strips.push_back(shown); });
        const auto click = [&game](double x, double y) {
            game.point(x, y, pointer_button::primary);
            EXPECT_EQ(game.step(), game_step::ran);
        };
        click(425, 330);  // "Declare War!"
        EXPECT_EQ(match.flow.shown, screen::battle);
        click(700, 100);  // the panel's left half, twice: the attack tool
        click(700, 100);
        EXPECT_EQ(match.tool_index, 6);
        click(120, 170);  // the tile under the cursor: attack mode
        click(120, 170);  // the double site under it: the launcher
        EXPECT_EQ(match.flow.mode, game_mode::attacking);
        click(660, 520);  // a target, then fire on it
        click(660, 520);
        EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
        EXPECT_EQ(game.strip().turn.find("missile in flight") != std::string::npos, true)
            << game.strip().turn;
        ASSERT_EQ(strips.size(), game.frames());
        played.request_quit();
        EXPECT_EQ(game.step(), game_step::quit);
    }
    EXPECT_EQ(read(path),
              "KORVANTH recording\nrules " + std::to_string(rules_version) +
                  "\nseed 11\n0 return\n1 comma\n2 comma\n3 z\n4 z\n5 right right down\n"
                  "6 z\n7 quit\nend 8\n");
    recording_media replayed;
    game_session replay({.replay_path = path});
    ASSERT_TRUE(replay.start(replayed, screen));
    EXPECT_FALSE(replay.assisted());
    game_step how = game_step::ran;
    while (how == game_step::ran) {
        how = replay.step();
    }
    EXPECT_EQ(pictures(replayed), pictures(played));
}

// Every recorded game replayed with the assist draws what it draws without: the assist adds the
// strip beside the picture and nothing to it.
TEST_F(AssistSession, TheAssistLeavesTheGamesPictureAsItIs) {
    for (const auto& entry : std::filesystem::directory_iterator(KORVANTH_GAMES_DIR)) {
        if (entry.path().extension() != ".krec") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::string> seen[2];
        for (const bool assist : {false, true}) {
            recording_media fake;
            game_session replay({.replay_path = entry.path().string(), .assist = assist});
            ASSERT_TRUE(replay.start(fake, screen));
            EXPECT_EQ(replay.assisted(), assist);
            while (replay.step() == game_step::ran) {
            }
            seen[assist] = pictures(fake);
        }
        EXPECT_GT(seen[0].size(), 1000u);
        EXPECT_EQ(seen[0], seen[1]);
    }
}

// The first q stops at the assist: nothing of it is recorded and the battle goes on; the
// second is the game's own q. Without the assist q resigns at once.
TEST_F(AssistSession, TheFirstQNeverReachesTheRules) {
    for (const bool assist : {true, false}) {
        SCOPED_TRACE(assist ? "assist" : "plain");
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/q.krec";
        recording_media fake;
        game_session game({.seed = 3, .assist = assist});
        game.record_to(path);
        ASSERT_TRUE(game.start(fake, screen));
        fake.press(key::enter);
        game.step();
        fake.press(key::q);
        game.step();
        EXPECT_EQ(match.flow.shown, assist ? screen::battle : screen::title);
        if (assist) {
            EXPECT_EQ(game.strip().help, resign_question);
            fake.press(key::q);
            game.step();
            EXPECT_EQ(match.flow.shown, screen::title);
        }
        fake.request_quit();
        game.step();
        EXPECT_EQ(read(path), "KORVANTH recording\nrules " + std::to_string(rules_version) +
                                  "\nseed 3\n0 return\n" +
                                  (assist ? "2 q\n3 quit\nend 4\n" : "1 q\n2 quit\nend 3\n"));
    }
}

// While the keys card shows no game frame runs, with or without the assist: the frame count and
// the pictures stand still, keys pressed meanwhile are the card's; closing the window still ends
// the game.
TEST_F(AssistSession, TheKeysCardHoldsTheFrames) {
    for (const bool assist : {true, false}) {
        SCOPED_TRACE(assist ? "assist" : "plain");
        recording_media fake;
        game_session game({.seed = 3, .assist = assist});
        ASSERT_TRUE(game.start(fake, screen));
        fake.press(key::enter);
        EXPECT_EQ(game.step(), game_step::ran);
        const int time = match.flow.time;
        screen.held = true;
        fake.press(key::q);
        for (int step = 0; step < 1000; ++step) {
            EXPECT_EQ(game.step(), game_step::waiting);
        }
        EXPECT_EQ(game.frames(), 1u);
        EXPECT_EQ(fake.of_kind(kind::present).size(), 1u);
        EXPECT_EQ(match.flow.time, time);
        screen.held = false;
        EXPECT_EQ(game.step(), game_step::ran);
        EXPECT_EQ(match.flow.shown, screen::battle) << "the q pressed under the card was dropped";
        game.hold_frames(true);
        EXPECT_EQ(game.step(), game_step::waiting) << "the page's card holds them too";
        fake.request_quit();
        EXPECT_EQ(game.step(), game_step::quit);
        screen.held = false;
    }
}

// Under the assist the title's "Resign!" asks first, by keys, clicks or hovering alike; the
// answer's keys are the game's, so the recording replays without the assist to the same end.
TEST_F(AssistSession, TheTitlesResignAsksFirst) {
    recording_media played;
    game_session game({.seed = 3, .assist = true});
    ASSERT_TRUE(game.start(played, screen));
    game.hover(425, 450);  // over "Resign!": chosen, not taken
    ASSERT_EQ(game.step(), game_step::ran);
    EXPECT_EQ(match.menu_index, 1);
    played.press(key::enter);
    ASSERT_EQ(game.step(), game_step::ran);
    EXPECT_EQ(game.strip().help, quit_question);
    EXPECT_TRUE(game.strip().alert);
    played.press(key::up);  // any other key stays, and goes on as itself
    ASSERT_EQ(game.step(), game_step::ran);
    EXPECT_EQ(match.menu_index, 0);
    EXPECT_NE(game.strip().help, quit_question);

    game.point(425, 450, pointer_button::primary);  // a click on "Resign!" asks too
    ASSERT_EQ(game.step(), game_step::ran);
    EXPECT_EQ(game.strip().help, quit_question);
    game.point(425, 450, pointer_button::primary);
    EXPECT_EQ(game.step(), game_step::quit);
}

// The plain game keeps the rules' title: Return on "Resign!" leaves at once.
TEST_F(AssistSession, ThePlainTitlesResignLeavesAtOnce) {
    recording_media played;
    game_session game({.seed = 3});
    ASSERT_TRUE(game.start(played, screen));
    played.press(key::down);
    played.press(key::enter);
    EXPECT_EQ(game.step(), game_step::quit);
}

}  // namespace
}  // namespace korvanth::tests
