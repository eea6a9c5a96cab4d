// The battle keys: each key's effect in every mode, on either turn, paused or not.
#include "shell/battle_keys.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "combat/missile.h"
#include "records/catalogue.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "support/game_fixture.h"
#include "support/screen_log.h"

namespace korvanth::tests {
namespace {

// Everything a battle key may touch.
struct key_state {
    int x, y;
    int tool;
    game_mode mode;
    game_turn turn;
    bool paused;
    bool disable_messages;
    bool in_menu;
    const image* cursor;
    const image* warning;
    double missile_x, missile_y;
    int funds, round;
    friend bool operator==(const key_state&, const key_state&) = default;
};

std::ostream& operator<<(std::ostream& out, const key_state& s) {
    return out << "cursor (" << s.x << ", " << s.y << ") tool " << s.tool << " mode "
               << static_cast<int>(s.mode) << " turn " << static_cast<int>(s.turn) << " paused "
               << s.paused << " messages off " << s.disable_messages << " in menu " << s.in_menu
               << " build cursor " << (s.cursor == assets.build_highlighter) << " warning blank "
               << (s.warning == assets.blank_image) << " missile (" << s.missile_x << ", "
               << s.missile_y << ") funds " << s.funds << " round " << s.round;
}

key_state current_state() {
    return {highlighter.x,
            highlighter.y,
            tool_image_list_index,
            game_settings.mode,
            game_settings.turn,
            game_settings.paused,
            game_settings.disable_messages,
            game_settings.in_menu,
            highlighter.image,
            warning_image_class.image,
            attack_unit.current_x,
            attack_unit.current_y,
            player_1.funds,
            game_settings.round};
}

struct key_case {
    const char* name;
    key pressed;
    int tool;  // selected before the key
    std::function<void(key_state&)> effect;
};

bool choosing(game_mode mode) {
    return mode == game_mode::attack || mode == game_mode::attacking;
}

class BattleKeys : public game_fixture {
  protected:
    BattleKeys() {
        game_settings.in_menu = false;
        set_computer_board("~~~~~~ ~a.m.~ ~.r..~ ~....~ ~....~ ~~~~~~");  // not yet beaten
    }
};

TEST_F(BattleKeys, EveryKeyInEveryModeTurnAndPause) {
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
             s.mode = game_mode::build;
             s.missile_x = s.missile_y = 0;
             s.x = 100, s.y = 150;
         }},
        {"p", key::p, 3, [](key_state& s) { s.paused = !s.paused; }},
        {"q", key::q, 3,
         [](key_state& s) {
             s.in_menu = true;
             s.funds = 150;
             s.round = 0;
         }},
        // z hands the selected tool to the build tools; the message toggle shows it arrived.
        {"z", key::z, 7,
         [](key_state& s) {
             s.warning = assets.blank_image;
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
                    highlighter = {.image = assets.attack_highlighter, .x = 300, .y = 200};
                    warning_image_class.image = assets.cannot_build_on_water;
                    tool_image_list_index = c.tool;
                    game_settings.mode = mode;
                    game_settings.turn = turn;
                    game_settings.paused = paused;
                    game_settings.in_menu = false;
                    game_settings.round = 2;
                    player_1.funds = 77;
                    attack_unit.current_x = 333;
                    attack_unit.current_y = 44;
                    key_state expected = current_state();
                    c.effect(expected);

                    handle_battle_key(c.pressed);

                    EXPECT_EQ(current_state(), expected);
                }
            }
        }
    }
}

// Return hands the turn over in the frame it is pressed: unless a missile flies, that frame's
// combat step already has the computer load its own site, replacing player 1's choice.
TEST_F(BattleKeys, ReturnLetsTheComputerLaunchInTheSameFrame) {
    random.fall_back_to(1);
    for (game_mode mode : {game_mode::build, game_mode::attack, game_mode::attacking}) {
        SCOPED_TRACE(static_cast<int>(mode));
        game_settings.mode = mode;
        game_settings.turn = game_turn::player_1;
        reset_attack_unit();
        attack_unit.kind = warhead::twin;  // what player 1 had loaded
        attack_unit.original_x = 100;
        attack_unit.original_y = 150;
        fake.press(key::enter);

        battle_frame();

        EXPECT_EQ(game_settings.turn, game_turn::player_2);
        EXPECT_EQ(game_settings.mode, game_mode::attack_launch);
        EXPECT_EQ(attack_unit.kind, warhead::single);  // the computer's site at (650, 450)
        EXPECT_EQ(attack_unit.original_x, 650);
        EXPECT_EQ(attack_unit.original_y, 450);
    }
}

TEST_F(BattleKeys, TheCursorHasNoBounds) {
    for (int i = 0; i < 20; ++i) fake.press(key::left);
    fake.press(key::z);  // build an AA site off the boards: nothing but the warning goes
    warning_image_class.image = assets.cannot_build_on_water;
    battle_frame();
    EXPECT_EQ(highlighter.x, -900);
    EXPECT_EQ(highlighter.y, 150);
    EXPECT_EQ(player_1.funds, 150);
    EXPECT_EQ(warning_image_class.image, assets.blank_image);
    const auto log = screen_log(fake);
    EXPECT_NE(std::find(log.begin(), log.end(), "square-highlighter@-900,150"), log.end());
}

TEST_F(BattleKeys, PressesOfOneFrameApplyInTurn) {
    fake.press(key::p);
    fake.press(key::p);
    battle_frame();
    EXPECT_FALSE(game_settings.paused);
    EXPECT_TRUE(fake.of_kind(media_call::kind::render_text).size() > 0);
    for (const auto& text : fake.of_kind(media_call::kind::render_text)) {
        EXPECT_NE(text.words, "PAUSED");
    }

    // period then z: the tool selected by the first press is the one applied
    tool_image_list_index = 6;
    fake.press(key::period);
    fake.press(key::z);
    battle_frame();
    EXPECT_EQ(tool_image_list_index, 7);
    EXPECT_FALSE(game_settings.disable_messages);
}

TEST_F(BattleKeys, ThePanelShowsTheWrappedToolInTheSameFrame) {
    struct wrap_case {
        int from;
        key pressed;
        std::string icon;
        std::string cost;
    };
    for (const wrap_case& c :
         {wrap_case{7, key::period, "build-a@690,85", "'Cost: $20' 25 255,255,255 @660,160"},
          wrap_case{0, key::comma, "build-toggle-messages@690,85",
                    "'Cost: $N/A' 25 255,255,255 @660,160"}}) {
        tool_image_list_index = c.from;
        fake.clear();
        fake.press(c.pressed);
        battle_frame();
        const auto log = screen_log(fake);
        EXPECT_NE(std::find(log.begin(), log.end(), c.icon), log.end()) << c.icon;
        EXPECT_NE(std::find(log.begin(), log.end(), c.cost), log.end()) << c.cost;
    }
}

TEST_F(BattleKeys, EveryPressSwitchesAutoRepeatOff) {
    fake.press(key::other);
    battle_frame();
    EXPECT_EQ(fake.repeat_delay_ms, 0);
    EXPECT_EQ(fake.repeat_interval_ms, 0);
}

}  // namespace
}  // namespace korvanth::tests
