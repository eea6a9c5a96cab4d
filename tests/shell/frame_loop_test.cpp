// The frame loop: the screen each frame runs, quit requests, the loop, and key presses.
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include "opponent/enemy_messages.h"
#include "records/match_state.h"
#include "shell/screen_events.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

using FrameLoop = game_fixture;
using kind = media_call::kind;

bool rendered(const recording_media& fake, const std::string& words) {
    for (const media_call& call : fake.of_kind(kind::render_text)) {
        if (call.words == words) {
            return true;
        }
    }
    return false;
}

// A battle lost and won in the same frame shows the level-beaten screen.
TEST_F(FrameLoop, EveryScreenRunsItsOwnFrame) {
    struct case_t {
        screen shown, selected;
        const char* words;  // a text only that screen renders
    };
    const case_t cases[] = {
        {screen::title, screen::title, "Declare War!"},
        {screen::battle, screen::battle, "Player 1:"},
        {screen::game_over, screen::game_over, "GAME OVER!"},
        {screen::level_beaten, screen::level_beaten, "BEATEN!"},
        {screen::level_beaten_and_lost, screen::level_beaten, "BEATEN!"},
    };
    random.fall_back_to(0);  // the battle frame wins on the all-land board and draws a new one
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.words);
        match.flow.shown = c.shown;
        EXPECT_EQ(selected_screen(), c.selected);
        fake.clear();
        run_frame();
        EXPECT_TRUE(rendered(fake, c.words));
        for (const case_t& other : cases) {
            if (other.selected != c.selected) {
                EXPECT_FALSE(rendered(fake, other.words)) << other.words;
            }
        }
    }
}

TEST_F(FrameLoop, AFrameEndsWithOnePresent) {
    match.flow.shown = screen::title;
    run_frame();
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.back().what, kind::present);
    EXPECT_EQ(fake.of_kind(kind::present).size(), 1u);
}

// The window's close button ends the game from every screen: the keys behind the request
// never handled and the frame never shown.
TEST_F(FrameLoop, AQuitRequestEndsTheGameOnEveryScreen) {
    struct case_t {
        const char* name;
        screen shown;
    };
    for (const case_t& c :
         {case_t{"title", screen::title}, case_t{"battle", screen::battle},
          case_t{"game over", screen::game_over}, case_t{"level beaten", screen::level_beaten},
          case_t{"lost and won", screen::level_beaten_and_lost}}) {
        SCOPED_TRACE(c.name);
        match.flow.shown = c.shown;
        fake.clear();
        fake.request_quit();
        fake.press(key::enter);  // would leave the screen if it were handled
        EXPECT_EQ(run_frame(), frame_end::quit);
        EXPECT_TRUE(fake.of_kind(kind::present).empty());
        EXPECT_EQ(match.flow.shown, c.shown);
    }
}

TEST_F(FrameLoop, KeysBeforeAQuitAreHandledAndThoseBehindAreNot) {
    fake.press(key::left);
    fake.press(key::other);
    fake.request_quit();
    fake.press(key::right);
    std::vector<key> handled;
    EXPECT_EQ(take_screen_events(media_layer().take_events(),
                                 [&handled](key k) {
                                     handled.push_back(k);
                                     return frame_end::go_on;
                                 }),
              frame_end::quit);
    EXPECT_EQ(handled, (std::vector<key>{key::left, key::other}));
    EXPECT_TRUE(fake.of_kind(kind::shut_down).empty()) << "the loop shuts down, not the frame";
}

// A key that quits (Resign!) ends the frame like the close button: the keys behind it wait.
TEST_F(FrameLoop, AKeyThatQuitsLeavesTheKeysBehindItUnhandled) {
    fake.press(key::left);
    fake.press(key::enter);
    fake.press(key::right);
    std::vector<key> handled;
    EXPECT_EQ(take_screen_events(media_layer().take_events(),
                                 [&handled](key k) {
                                     handled.push_back(k);
                                     return k == key::enter ? frame_end::quit : frame_end::go_on;
                                 }),
              frame_end::quit);
    EXPECT_EQ(handled, (std::vector<key>{key::left, key::enter}));
}

// --captions reaches the battle through the loop: the enemy's words show only when asked for.
TEST_F(FrameLoop, TheLoopHandsThePlayersPreferencesToTheBattle) {
    random.fall_back_to(0);  // the battle frame wins on the all-land board and draws a new one
    for (const bool captions : {false, true}) {
        SCOPED_TRACE(captions ? "captions" : "no captions");
        match.flow.shown = screen::battle;
        match.flow.disable_messages = false;
        combat_events heard;  // the recording itself is not this test's
        enemy_message("enemy-message-no-quarter.wav", heard);
        fake.clear();
        run_frame({.captions = captions});
        EXPECT_EQ(rendered(fake, "You dare strike my homeland? Then expect no quarter!"), captions);
        EXPECT_TRUE(rendered(fake, "ENEMY MESSAGE"));
    }
}

}  // namespace
}  // namespace korvanth::tests
