// The frame loop: which screen the flags select, quit requests, and key presses.
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include "records/match_state.h"
#include "shell/screen_events.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

using FrameLoop = game_fixture;
using kind = media_call::kind;

void set_flags(bool in_menu, bool game_over, bool level_beaten) {
    match.settings.in_menu = in_menu;
    match.settings.game_over = game_over;
    match.settings.level_beaten = level_beaten;
}

TEST_F(FrameLoop, EveryCombinationOfFlagsSelectsOneScreen) {
    struct case_t {
        bool in_menu, game_over, level_beaten;
        screen expected;
    };
    const case_t cases[] = {
        {true, false, false, screen::title},       {false, false, false, screen::battle},
        {true, true, false, screen::game_over},    {false, true, false, screen::game_over},
        {true, false, true, screen::level_beaten}, {false, false, true, screen::level_beaten},
        {true, true, true, screen::level_beaten},  {false, true, true, screen::level_beaten},
    };
    for (const case_t& c : cases) {
        set_flags(c.in_menu, c.game_over, c.level_beaten);
        EXPECT_EQ(selected_screen(), c.expected)
            << "in_menu " << c.in_menu << " game_over " << c.game_over << " level_beaten "
            << c.level_beaten;
    }
}

TEST_F(FrameLoop, AFrameEndsWithOnePresent) {
    set_flags(true, false, false);
    run_frame();
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.back().what, kind::present);
    EXPECT_EQ(fake.of_kind(kind::present).size(), 1u);
}

// The window's close button ends the game from every screen: media shut down, status 0,
// the keys behind the request never handled and the frame never shown.
TEST_F(FrameLoop, AQuitRequestEndsTheGameOnEveryScreen) {
    struct case_t {
        const char* name;
        bool in_menu, game_over, level_beaten;
    };
    for (const case_t& c :
         {case_t{"title", true, false, false}, case_t{"battle", false, false, false},
          case_t{"game over", false, true, false}, case_t{"level beaten", false, false, true}}) {
        SCOPED_TRACE(c.name);
        set_flags(c.in_menu, c.game_over, c.level_beaten);
        fake.clear();
        fake.request_quit();
        fake.press(key::enter);  // would leave the screen if it were handled
        int frames = 0;
        EXPECT_EQ(run_frames([&frames] { return frames++ == 0; },
                             [] { ADD_FAILURE() << "the frame went on after a quit request"; }),
                  0);
        ASSERT_FALSE(fake.calls.empty());
        EXPECT_EQ(fake.calls.back().what, kind::shut_down);
        EXPECT_TRUE(fake.of_kind(kind::present).empty());
        EXPECT_TRUE(fake.of_kind(kind::key_repeat).empty()) << "a key behind the quit was taken";
        EXPECT_EQ(match.settings.in_menu, c.in_menu);
        EXPECT_EQ(match.settings.game_over, c.game_over);
        EXPECT_EQ(match.settings.level_beaten, c.level_beaten);
    }
}

TEST_F(FrameLoop, KeysBeforeAQuitAreHandledAndThoseBehindAreNot) {
    fake.press(key::left);
    fake.press(key::other);
    fake.request_quit();
    fake.press(key::right);
    std::vector<key> handled;
    EXPECT_EQ(take_screen_events([&handled](key k) {
                  handled.push_back(k);
                  return frame_end::go_on;
              }),
              frame_end::quit);
    EXPECT_EQ(handled, (std::vector<key>{key::left, key::other}));
    EXPECT_TRUE(fake.of_kind(kind::shut_down).empty()) << "the loop shuts down, not the frame";
}

TEST_F(FrameLoop, AKeyPressSwitchesRepeatOffBeforeItTakesEffect) {
    fake.set_key_repeat(2000, 2000);
    fake.press(key::down);
    int handled = 0;
    take_screen_events([&](key k) {
        EXPECT_EQ(k, key::down);
        EXPECT_EQ(fake.repeat_delay_ms, 0);
        EXPECT_EQ(fake.repeat_interval_ms, 0);
        ++handled;
        return frame_end::go_on;
    });
    EXPECT_EQ(handled, 1);
}

// A key that quits (Resign!) ends the frame like the close button: the keys behind it wait.
TEST_F(FrameLoop, AKeyThatQuitsLeavesTheKeysBehindItUnhandled) {
    fake.press(key::left);
    fake.press(key::enter);
    fake.press(key::right);
    std::vector<key> handled;
    EXPECT_EQ(take_screen_events([&handled](key k) {
                  handled.push_back(k);
                  return k == key::enter ? frame_end::quit : frame_end::go_on;
              }),
              frame_end::quit);
    EXPECT_EQ(handled, (std::vector<key>{key::left, key::enter}));
}

// The loop asks before every frame, paces after every frame shown, and shuts down once at the
// end, whether the frames ran out (a replay) or one quit.
TEST_F(FrameLoop, TheLoopRunsFramesUntilTheyRunOutOrOneQuits) {
    struct case_t {
        const char* name;
        int allowed;     // frames `more` allows
        int quit_after;  // frames before the close button; -1: never
        int presents, paced;
    };
    for (const case_t& c : {case_t{"no frame", 0, -1, 0, 0}, case_t{"three frames", 3, -1, 3, 3},
                            case_t{"the second frame quits", 5, 1, 1, 1}}) {
        SCOPED_TRACE(c.name);
        set_flags(true, false, false);
        fake.clear();
        int asked = 0, paced = 0;
        const int status = run_frames(
            [&] {
                if (asked == c.quit_after) {
                    fake.request_quit();
                }
                return asked++ < c.allowed;
            },
            [&paced] { ++paced; });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(static_cast<int>(fake.of_kind(kind::present).size()), c.presents);
        EXPECT_EQ(paced, c.paced);
        EXPECT_EQ(fake.of_kind(kind::shut_down).size(), 1u);
        EXPECT_EQ(fake.calls.back().what, kind::shut_down);
    }
}

}  // namespace
}  // namespace korvanth::tests
