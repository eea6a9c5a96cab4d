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
        try {
            run_frame();
            ADD_FAILURE() << "the frame went on after a quit request";
        } catch (const process_exit& ended) {
            EXPECT_EQ(ended.status, 0);
        }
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
    EXPECT_THROW(take_screen_events([&handled](key k) { handled.push_back(k); }), process_exit);
    EXPECT_EQ(handled, (std::vector<key>{key::left, key::other}));
    EXPECT_EQ(fake.calls.back().what, kind::shut_down);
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
    });
    EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace korvanth::tests
