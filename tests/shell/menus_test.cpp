// The menu screens: what they draw, the menu index, and where their items lead.
#include "shell/menus.h"

#include <algorithm>
#include <functional>

#include "board/layouts.h"
#include "board/rounds.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"
#include "support/game_fixture.h"
#include "support/screen_log.h"

namespace korvanth::tests {
namespace {

const std::string computer_picture = "~~~~~~ ~a.m.~ ~.r..~ ~..#.~ ~M..A~ ~~~~~~";

std::vector<tile_kind> codes_of(const board1& map) {
    std::vector<tile_kind> codes;
    for (const auto& tile : map) codes.push_back(tile.kind);
    return codes;
}

// Player 1's layout for a round, as make_player_1_map builds it.
std::vector<tile_kind> layout_of_round(int round) {
    const int kept = match.flow.round;
    const board1 kept_map = match.player_1.map;
    match.flow.round = round;
    make_player_1_map();
    auto codes = codes_of(match.player_1.map);
    match.flow.round = kept;
    match.player_1.map = kept_map;
    return codes;
}

class Menus : public game_fixture {
  protected:
    Menus() { fresh_game(); }

    void fresh_game() {
        for (int i = 0; i < 16; ++i) random.then(0);
        set_first_values();
        set_computer_board(computer_picture);
        random.fall_back_to(0);  // new computer's boards after a restart or a beaten round
        fake.clear();
    }

    // One frame of the screen the match shows, with these key presses.
    void frame(const std::vector<key>& presses) {
        fake.clear();
        for (key k : presses) fake.press(k);
        run_frame();
    }

    // The items rendered in white in the last frame.
    std::vector<std::string> highlighted() const {
        std::vector<std::string> white;
        for (const auto& text : fake.of_kind(media_call::kind::render_text)) {
            if (text.c == colour{255, 255, 255} && text.face == assets.paused_font) {
                white.push_back(text.words);
            }
        }
        return white;
    }
};

struct screen_case {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> expected;
};

TEST_F(Menus, ScreensDrawItemsAndFixedPartsAfterTheFill) {
    const std::vector<screen_case> cases = {
        {"title",
         [] { match.menu_index = 0; },
         {"fill 0,0,255", "'Declare War!' 80 255,255,255 @365,300",
          "'Resign!' 80 128,128,128 @390,400", "title@45,50",
          "'v" KORVANTH_VERSION "' 20 255,255,255 @10,710",
          "'Made by the KORVANTH team' 20 255,255,255 @525,710"}},
        {"game over",
         [] {
             match.flow.shown = screen::game_over;
             match.menu_index = 1;
         },
         {"fill 0,0,255", "'Get More Troops!' 80 128,128,128 @345,450",
          "'Back to Menu!' 80 255,255,255 @360,550", "'GAME OVER!' 120 255,0,0 @375,50",
          "'Your Score: 12    Computer's Score: -3' 25 0,255,0 @235,225"}},
        {"level beaten",
         [] {
             match.flow.shown = screen::level_beaten;
             match.menu_index = 0;
         },
         {"fill 0,0,255", "'Move Troops Forward!' 80 255,255,255 @325,450",
          "'Back to Menu!' 80 128,128,128 @360,550", "'LEVEL' 120 255,0,0 @400,25",
          "'BEATEN!' 120 255,0,0 @390,150",
          "'Your Score: 12    Computer's Score: -3' 25 0,255,0 @235,325"}},
    };
    for (const screen_case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_game();
        match.player_1.score = 12;
        match.player_2.score = -3;
        c.setup();
        frame({});
        EXPECT_EQ(screen_log(fake), c.expected);
        // Every text is rendered before the window is filled: first the items in grey, then the
        // selected one in white.
        bool filled = false;
        std::vector<std::string> rendered;
        for (const media_call& call : fake.calls) {
            filled = filled || call.what == media_call::kind::fill;
            if (call.what == media_call::kind::render_text) {
                EXPECT_FALSE(filled) << call.words;
                rendered.push_back(call.words);
            }
        }
        ASSERT_GE(rendered.size(), 3u);
        EXPECT_EQ(rendered[2], rendered[static_cast<std::size_t>(match.menu_index)]);
    }
}

// Centring uses the real half of a width: an odd width leaves half a pixel for the drawing
// layer to cut, never a whole pixel lost to whole-number division.
TEST_F(Menus, CentringKeepsHalfPixels) {
    fake.width_per_character = 11;  // "Back to Menu!" is 143 wide
    match.flow.shown = screen::game_over;
    match.player_1.score = 10;
    match.player_2.score = 2;  // the score line is 37 characters: 407 wide
    frame({});
    const std::vector<std::string> log = screen_log(fake);
    for (const char* line : {"'Back to Menu!' 80 128,128,128 @353.5,550",
                             "'Your Score: 10    Computer's Score: 2' 25 0,255,0 @221.5,225"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    }
}

struct index_case {
    int start;
    std::vector<key> presses;
    int after;
};

TEST_F(Menus, ArrowsMoveTheIndexAndTheRangeRuleRunsAfterTheKeys) {
    const std::vector<index_case> cases = {
        {0, {key::down}, 1},
        {1, {key::down}, 0},
        {0, {key::up}, 1},
        {1, {key::up}, 0},
        {0, {key::down, key::down}, 0},
        {0, {key::up, key::up}, 1},
        {1, {key::down, key::enter}, 0},  // Return finds index 2 and selects nothing
        {0, {key::up, key::enter}, 1},    // Return finds index -1
        {1, {key::left, key::z}, 1},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "from " << c.start << ", " << c.presses.size() << " keys");
        fresh_game();
        match.menu_index = c.start;
        frame(c.presses);
        EXPECT_EQ(match.menu_index, c.after);
        EXPECT_EQ(highlighted(),
                  std::vector<std::string>{c.after == 0 ? "Declare War!" : "Resign!"});
        EXPECT_EQ(selected_screen(), screen::title);
    }
}

// The match flow: each test plays frames from a screen and checks where the game is then.

TEST_F(Menus, DeclareWarStartsTheBattleOnPlayerOnesTurn) {
    match.flow.round = 1;
    match.flow.turn = game_turn::player_2;
    match.flow.mode = game_mode::attack_launch;
    const std::vector<tile_kind> expected_layout = layout_of_round(1);
    frame({key::enter});
    EXPECT_EQ(selected_screen(), screen::battle);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    EXPECT_EQ(codes_of(match.player_1.map), expected_layout);
}

TEST_F(Menus, BackToMenuAfterALostBattleLeavesResignHighlighted) {
    match.flow.shown = screen::game_over;
    frame({key::down, key::enter});
    frame({});
    EXPECT_EQ(selected_screen(), screen::title);
    EXPECT_EQ(match.flow.shown, screen::title);
    EXPECT_EQ(highlighted(), std::vector<std::string>{"Resign!"});
}

TEST_F(Menus, BackToMenuAfterAWonBattleThenDeclareWarStartsTheNextRound) {
    match.flow.shown = screen::level_beaten;
    match.flow.round = 1;
    match.player_1.funds = 61;
    match.player_1.score = 80;
    const std::vector<tile_kind> expected_layout = layout_of_round(1);
    frame({key::down, key::enter});
    frame({key::up, key::enter});
    EXPECT_EQ(selected_screen(), screen::battle);
    EXPECT_EQ(match.player_1.funds, 61);
    EXPECT_EQ(match.player_1.score, 80);
    EXPECT_EQ(codes_of(match.player_1.map), expected_layout);
}

// A battle lost and won in one frame: the level-beaten screen, left by Back to Menu! twice.
TEST_F(Menus, LostAndWonAtOnceTakesBackToMenuTwice) {
    match.flow.shown = screen::level_beaten_and_lost;
    frame({key::down, key::enter});
    EXPECT_EQ(selected_screen(), screen::level_beaten);
    EXPECT_EQ(match.flow.shown, screen::level_beaten);  // the loss is left first
    frame({key::enter});
    EXPECT_EQ(selected_screen(), screen::title);
}

TEST_F(Menus, ResignAndTheCloseButtonEndTheProgram) {
    struct ending {
        const char* name;
        std::function<void()> setup;
        bool quit_request;
    };
    for (const ending& c : std::vector<ending>{
             {"Resign!", [] { match.menu_index = 1; }, false},
             {"close on the title", [] {}, true},
             {"close in battle", [] { match.flow.shown = screen::battle; }, true},
             {"close when the game is over", [] { match.flow.shown = screen::game_over; }, true},
             {"close when the level is beaten", [] { match.flow.shown = screen::level_beaten; },
              true},
         }) {
        SCOPED_TRACE(c.name);
        fresh_game();
        c.setup();
        if (c.quit_request) {
            fake.request_quit();
        } else {
            fake.press(key::enter);
        }
        EXPECT_EQ(run_frame(), frame_end::quit);
        EXPECT_TRUE(fake.of_kind(media_call::kind::present).empty());
    }
}

TEST_F(Menus, AReturnOutsideTheItemsSelectsNothing) {
    match.flow.shown = screen::game_over;
    select_menu(2, {"Get More Troops!", "Back to Menu!"});
    select_menu(-1, {"Get More Troops!", "Back to Menu!"});
    EXPECT_EQ(match.flow.shown, screen::game_over);
    EXPECT_EQ(selected_screen(), screen::game_over);
}

}  // namespace
}  // namespace korvanth::tests
