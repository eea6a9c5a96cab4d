// The battle keys: each key's effect in every mode, on either turn, paused or not.
#include "shell/battle_keys.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "combat/missile.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/catalogue.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"
#include "support/screen_log.h"

namespace korvanth::tests {
namespace {

// Everything a battle key may touch.
struct key_state {
    // Cursor position in pixels; one arrow press moves it by 50.
    int x, y;
    int tool;
    game_mode mode;
    game_turn turn;
    bool paused;
    bool disable_messages;
    screen shown;
    // The pictures are compared by pointer, so two looks that draw the same image count as equal
    // here.
    const image* cursor;
    const image* warning;
    double missile_x, missile_y;
    int funds, round;
    // Compares all the fields, the doubles exactly. That holds because the tests assign whole
    // numbers to the missile position and the keys either leave it or zero it.
    friend bool operator==(const key_state&, const key_state&) = default;
};

// GoogleTest prints both states through this when they differ. The two pictures are reduced to yes
// or no, so a mix-up between two other pictures fails the comparison but prints the same on both
// sides.
std::ostream& operator<<(std::ostream& out, const key_state& s) {
    return out << "cursor (" << s.x << ", " << s.y << ") tool " << s.tool << " mode "
               << static_cast<int>(s.mode) << " turn " << static_cast<int>(s.turn) << " paused "
               << s.paused << " messages off " << s.disable_messages << " screen "
               << static_cast<int>(s.shown) << " build cursor "
               << (s.cursor == assets.build_highlighter) << " warning blank "
               << (s.warning == assets.blank_image) << " missile (" << s.missile_x << ", "
               << s.missile_y << ") funds " << s.funds << " round " << s.round;
}

// The values fill key_state by position, so their order must follow its fields. Neighbours of the
// same type, such as funds and round, would swap without a compile error.
key_state current_state() {
    return {match.cursor.x,
            match.cursor.y,
            match.tool_index,
            match.flow.mode,
            match.flow.turn,
            match.flow.paused,
            match.flow.disable_messages,
            match.flow.shown,
            cursor_picture(match.cursor.look),
            warning_picture(match.warning.shown),
            match.missile.current_x,
            match.missile.current_y,
            match.player_1.funds,
            match.flow.round};
}

struct key_case {
    const char* name;
    key pressed;
    int tool;  // selected before the key
    // Receives a snapshot taken before the press and edits it into the state expected afterwards.
    // Any field it leaves alone is thereby expected not to change.
    std::function<void(key_state&)> effect;
};

// The modes escape can back out of. Once the mode is attack_launch it returns false, so escape is
// expected to leave the mode alone.
bool choosing(game_mode mode) {
    return mode == game_mode::attack || mode == game_mode::attacking;
}

class BattleKeys : public game_fixture {
  protected:
    // Runs before each test body, so every test starts on the battle screen with a computer board
    // that still has its sites.
    BattleKeys() {
        match.flow.shown = screen::battle;
        set_computer_board("~~~~~~ ~a.m.~ ~.r..~ ~....~ ~....~ ~~~~~~");  // not yet beaten
    }
};

TEST_F(BattleKeys, EveryKeyInEveryModeTurnAndPause) {
    // The effects read mode and paused from the snapshot, so one row covers all sixteen
    // combinations of mode, turn and pause. Wrapping needs its own rows because it depends on the
    // starting tool: 7 steps up to 0, and 0 steps down to 7.
    const std::vector<key_case> cases = {
        {"left", key::left, 3, [](key_state& s) { s.x -= 50; }},
        {"right", key::right, 3, [](key_state& s) { s.x += 50; }},
        {"up", key::up, 3, [](key_state& s) { s.y -= 50; }},
        {"down", key::down, 3, [](key_state& s) { s.y += 50; }},
        {"r", key::r, 3, [](key_state& s) { s.x = 50, s.y = 100; }},
        {"period", key::period, 3, [](key_state& s) { s.tool = 4; }},
        {"period wraps", key::period, 7, [](key_state& s) { s.tool = 0; }},
        {"comma", key::comma, 3, [](key_state& s) { s.tool = 2; }},
        {"comma wraps", key::comma, 0, [](key_state& s) { s.tool = 7; }},
        {"escape", key::escape, 3,
         [](key_state& s) {
             // The warning goes in every mode; the mode and cursor picture change only while an
             // attack is being chosen.
             s.warning = assets.blank_image;
             if (choosing(s.mode)) {
                 s.mode = game_mode::build;
                 s.cursor = assets.build_highlighter;
             }
         }},
        {"return", key::enter, 3, [](key_state& s) { s.turn = game_turn::player_2; }},
        {"1", key::one, 3, [](key_state& s) { s.turn = game_turn::player_1; }},
        {"b", key::b, 3,
         [](key_state& s) {
             // The cursor goes home to (100, 150) and the missile position to zero, even when
             // paused. The cursor picture is not set here, so b is expected to leave it as it was,
             // unlike escape.
             s.mode = game_mode::build;
             s.missile_x = s.missile_y = 0;
             s.x = 100, s.y = 150;
         }},
        {"p", key::p, 3, [](key_state& s) { s.paused = !s.paused; }},
        {"q", key::q, 3,
         [](key_state& s) {
             // Only the screen, funds and round are reset among the recorded fields. Mode, turn,
             // pause and cursor are expected to survive q.
             s.shown = screen::title;
             s.funds = 150;
             s.round = 0;
         }},
        // z hands the selected tool to the build tools; the message toggle shows it arrived.
        {"z", key::z, 7,
         [](key_state& s) {
             // The warning is cleared before pause or mode matter, so even a paused z blanks it.
             s.warning = assets.blank_image;
             // Expressed as a flip because disable_messages is not reset between combinations and
             // carries over from the previous one.
             if (!s.paused && s.mode != game_mode::attacking) {
                 s.disable_messages = !s.disable_messages;
             }
             if (!s.paused && s.mode == game_mode::attacking) {
                 s.x = 100, s.y = 150;  // every tool picks the target then
             }
         }},
        {"another key", key::other, 3, [](key_state&) {}},
    };
    random.fall_back_to(0);  // q draws a new computer's board
    for (const key_case& c : cases) {
        for (game_mode mode : {game_mode::build, game_mode::attack, game_mode::attacking,
                               game_mode::attack_launch}) {
            for (game_turn turn : {game_turn::player_1, game_turn::player_2}) {
                for (bool paused : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << c.name << " in mode " << static_cast<int>(mode) << " turn "
                                 << static_cast<int>(turn) << (paused ? " paused" : ""));
                    // The starting values differ from those the keys write, so a write always
                    // shows: the cursor is away from home (100, 150) and from r's (50, 100), funds
                    // are 77 against q's 150, round is 2 against 0. Left, for instance, must give
                    // x 250.
                    match.cursor = {.look = cursor_look::attack, .x = 300, .y = 200};
                    match.warning.shown = warning_kind::cannot_build_on_water;
                    match.tool_index = c.tool;
                    match.flow.mode = mode;
                    match.flow.turn = turn;
                    match.flow.paused = paused;
                    // Needed on each pass, since q leaves the title screen showing.
                    match.flow.shown = screen::battle;
                    match.flow.round = 2;
                    match.player_1.funds = 77;
                    match.missile.current_x = 333;
                    match.missile.current_y = 44;
                    // Must come after the whole setup and before the press, because the effect is
                    // applied to this snapshot.
                    key_state expected = current_state();
                    c.effect(expected);

                    handle_battle_key(c.pressed);

                    EXPECT_EQ(current_state(), expected);
                }
            }
        }
    }
}

// The keys' answers against the match record itself: a key says it did nothing exactly when the
// record (but for the warning slot, where the tools' own refusals show) is as it found it. Every
// key in every mode, turn, pause, side and cursor spot, with every tool, alone and in versus.
TEST_F(BattleKeys, TheAnswerSaysWhetherTheKeyChangedTheMatch) {
    // Cells are 50 pixels wide and the top-left one is at (50, 100), so the second row reads m at
    // (100, 150), land at 150, A at 200 and # at 250.
    set_player_board("~~~~~~ ~m.A#~ ~.r..~ ~....~ ~....~ ~~~~~~");
    random.fall_back_to(0);  // q draws a new computer's board
    // Copied back before each press, so boards redrawn by q or changed by a tool never leak into
    // the next combination.
    const match_record first = match;
    const key keys[] = {key::left,  key::right,  key::up,    key::down, key::r,
                        key::q,     key::period, key::comma, key::z,    key::escape,
                        key::enter, key::one,    key::b,     key::p,    key::other};
    // Home (a missile site), land, an upgraded AA site, a ruin, the top-left water, off the
    // boards, the other board.
    const board_point spots[] = {{100, 150}, {150, 150}, {200, 150}, {250, 150},
                                 {50, 100},  {-50, 150}, {550, 450}};
    // Counts every mismatch, though only the first ten are reported in detail. With tools 0 to 7
    // the loops make 80,640 presses, and one broken key could otherwise flood the output.
    int faults = 0;
    int answered = 0;
    for (bool versus : {false, true}) {
        for (game_mode mode : {game_mode::build, game_mode::attack, game_mode::attacking,
                               game_mode::attack_launch}) {
            for (game_turn turn : {game_turn::player_1, game_turn::player_2}) {
                for (bool paused : {false, true}) {
                    for (const board_point spot : spots) {
                        for (int tool = 0; tool < tool_count; ++tool) {
                            for (input_side from : {input_side::on_turn, input_side::player_1,
                                                    input_side::player_2}) {
                                for (const key pressed : keys) {
                                    match = first;
                                    match.versus = versus;
                                    match.flow.mode = mode;
                                    match.flow.turn = turn;
                                    match.flow.paused = paused;
                                    match.tool_index = tool;
                                    // The look follows the mode, so a key that sets the build look
                                    // while already building finds nothing to change.
                                    match.cursor = {mode == game_mode::build ? cursor_look::build
                                                                             : cursor_look::attack,
                                                    spot.x, spot.y};
                                    // Outside build mode a nonzero position gives b something to
                                    // clear. In build mode it is zero, so b pressed at the home
                                    // spot finds the values it writes already in place.
                                    if (mode != game_mode::build) {
                                        match.missile.current_x = 333;
                                    } else {
                                        match.missile.current_x = match.missile.current_y = 0;
                                    }
                                    match.warning.shown = warning_kind::cannot_build_on_water;
                                    // Taken after the arrangement above, so only the key's own
                                    // changes count.
                                    const match_record before = match;

                                    const key_answer answer = handle_battle_key(pressed, from);

                                    // Puts the warning back before comparing, which exempts it.
                                    // Escape in build mode, which only blanks the warning,
                                    // therefore counts as having changed nothing.
                                    match.warning = before.warning;
                                    const bool unchanged = match == before;
                                    answered += did_nothing(answer) ? 1 : 0;
                                    // The short circuit means faults grows only on a mismatch, in
                                    // either direction: a change denied or a change claimed.
                                    if (did_nothing(answer) != unchanged && ++faults <= 10) {
                                        ADD_FAILURE()
                                            << "key " << static_cast<int>(pressed) << " answer "
                                            << static_cast<int>(answer) << " versus " << versus
                                            << " mode " << static_cast<int>(mode) << " turn "
                                            << static_cast<int>(turn) << " paused " << paused
                                            << " at (" << spot.x << ", " << spot.y << ") tool "
                                            << tool << " from " << static_cast<int>(from)
                                            << (unchanged ? ": nothing changed"
                                                          : ": the match changed");
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(faults, 0);
    // Makes sure the "did nothing" answer really occurred, so the agreement above was tested from
    // both sides.
    EXPECT_GT(answered, 0);
}

// Return hands the turn over in the frame it is pressed: unless a missile flies, that frame's
// combat step already has the computer load its own site, replacing player 1's choice.
TEST_F(BattleKeys, ReturnLetsTheComputerLaunchInTheSameFrame) {
    random.fall_back_to(1);
    // Each pass resets mode, turn and missile, because the pass before ends with player 2's turn
    // and attack_launch.
    for (game_mode mode : {game_mode::build, game_mode::attack, game_mode::attacking}) {
        SCOPED_TRACE(static_cast<int>(mode));
        match.flow.mode = mode;
        match.flow.turn = game_turn::player_1;
        match.missile = missile_record{};
        // The twin warhead and the origin (100, 150) differ from what the computer loads, so
        // leftovers from player 1 cannot satisfy the checks below.
        match.missile.kind = warhead::twin;  // what player 1 had loaded
        match.missile.original_x = 100;
        match.missile.original_y = 150;
        fake.press(key::enter);

        battle_frame();

        EXPECT_EQ(match.flow.turn, game_turn::player_2);
        // Return itself changes only the turn, so this mode shows that the combat step ran after
        // the key within the same frame.
        EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
        EXPECT_EQ(match.missile.kind, warhead::single);  // the computer's site at (650, 450)
        EXPECT_EQ(match.missile.original_x, 650);
        EXPECT_EQ(match.missile.original_y, 450);
    }
}

TEST_F(BattleKeys, TheCursorHasNoBounds) {
    // Twenty steps of 50 take x from 100 to -900. The presses are queued and all applied by the
    // single battle_frame below.
    for (int i = 0; i < 20; ++i) fake.press(key::left);
    fake.press(key::z);  // build an AA site off the boards: nothing but the warning goes
    match.warning.shown = warning_kind::cannot_build_on_water;
    battle_frame();
    EXPECT_EQ(match.cursor.x, -900);
    EXPECT_EQ(match.cursor.y, 150);
    // The starting funds are untouched: a build refused off the boards costs nothing.
    EXPECT_EQ(match.player_1.funds, 150);
    EXPECT_EQ(warning_picture(match.warning.shown), assets.blank_image);
    // The highlighter is still drawn at the off-board position instead of being clamped or hidden.
    const auto log = screen_log(fake);
    EXPECT_NE(std::find(log.begin(), log.end(), "square-highlighter@-900,150"), log.end());
}

TEST_F(BattleKeys, PressesOfOneFrameApplyInTurn) {
    // Two presses cancel out. If presses of one frame were merged into one, the match would end up
    // paused.
    fake.press(key::p);
    fake.press(key::p);
    battle_frame();
    EXPECT_FALSE(match.flow.paused);
    // Without any rendered text the loop below would pass without checking anything.
    EXPECT_TRUE(fake.of_kind(media_call::kind::render_text).size() > 0);
    for (const auto& text : fake.of_kind(media_call::kind::render_text)) {
        EXPECT_NE(text.words, "PAUSED");
    }

    // period then z: the tool selected by the first press is the one applied
    match.tool_index = 6;
    // The order matters: period moves tool 6 to 7, the message toggle, and z then applies it. With
    // z first, tool 6 would be applied and the flag left alone.
    fake.press(key::period);
    fake.press(key::z);
    battle_frame();
    EXPECT_EQ(match.tool_index, 7);
    // False is the flipped value, so the flag has to enter the frame as true for this to show that
    // z ran.
    EXPECT_FALSE(match.flow.disable_messages);
}

TEST_F(BattleKeys, ThePanelShowsTheWrappedToolInTheSameFrame) {
    struct wrap_case {
        int from;
        key pressed;
        // Icon and cost are whole screen log entries, position included, and must match exactly.
        std::string icon;
        std::string cost;
    };
    for (const wrap_case& c :
         {wrap_case{7, key::period, "build-a@690,85", "'Cost: $20' 25 255,255,255 @660,160"},
          wrap_case{0, key::comma, "build-toggle-messages@690,85",
                    "'Cost: $N/A' 25 255,255,255 @660,160"}}) {
        // Starts at one end of the tool list so a single press wraps: 7 to 0 with period, 0 to 7
        // with comma.
        match.tool_index = c.from;
        // Drops the calls recorded for the previous case, so its icon and cost cannot answer for
        // this one.
        fake.clear();
        fake.press(c.pressed);
        battle_frame();
        const auto log = screen_log(fake);
        EXPECT_NE(std::find(log.begin(), log.end(), c.icon), log.end()) << c.icon;
        EXPECT_NE(std::find(log.begin(), log.end(), c.cost), log.end()) << c.cost;
    }
}

}  // namespace
}  // namespace korvanth::tests
