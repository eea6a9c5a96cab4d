// Start-up: what it loads and sets, in which order, and how a missing file stops it.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "board/layouts.h"
#include "combat/missile.h"
#include "platform/random.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/match_state.h"
#include "shell/menus.h"
#include "support/game_fixture.h"

namespace korvanth::testing {
namespace {

// One line per load or setting, e.g. "image ./assets/images/blank.png" or "window 850x750
// KORVANTH".
std::vector<std::string> start_up_log(const recording_media& fake) {
    std::vector<std::string> log;
    for (const media_call& call : fake.calls) {
        std::ostringstream line;
        switch (call.what) {
            case media_call::kind::load_image:
                line << "image " << call.words;
                break;
            case media_call::kind::mirror:
                line << call.words;
                break;
            case media_call::kind::load_sound:
                line << "sound " << call.words;
                break;
            case media_call::kind::open_font:
                line << "font " << call.words << " " << call.x;
                break;
            case media_call::kind::open_window:
                line << "window " << call.x << "x" << call.y << " " << call.words;
                break;
            case media_call::kind::key_repeat:
                line << "repeat " << call.x << "/" << call.y;
                break;
            default:
                line << "other call " << static_cast<int>(call.what);
                break;
        }
        log.push_back(line.str());
    }
    return log;
}

std::vector<std::string> images(std::initializer_list<const char*> names) {
    std::vector<std::string> lines;
    for (const char* name : names) {
        lines.push_back(std::string("image ./assets/images/") + name + ".png");
    }
    return lines;
}

std::vector<std::string> expected_start_up_log() {
    std::vector<std::string> log = {"image ./assets/images/blank.png", "window 850x750 KORVANTH"};
    for (int size : {30, 80, 120, 50, 25, 20}) {
        log.push_back("font ./assets/fonts/Andika-R.ttf " + std::to_string(size));
    }
    const auto add = [&log](const std::vector<std::string>& lines) {
        log.insert(log.end(), lines.begin(), lines.end());
    };
    add(images({"blue-square", "green-square", "brown-square", "green-square-a",
                "green-square-a-upgraded", "green-square-r", "green-square-m",
                "green-square-m-upgraded"}));
    add(images({"square-highlighter", "attack-highlighter", "build-image", "build-a", "build-r",
                "build-m", "build-destroy", "build-upgrade", "build-clear", "build-attack",
                "build-toggle-messages"}));
    add(images({"cannot-build-on-water",
                "cannot-build-on-building",
                "cannot-build-on-brown",
                "cannot-destroy-land",
                "cannot-destroy-water",
                "cannot-upgrade-building",
                "cannot-upgrade-already-upgraded-building",
                "cannot-upgrade-water",
                "cannot-upgrade-land",
                "do-not-need-to-clear-land",
                "cannot-clear-water",
                "do-not-use-clear-to-clear-building",
                "unit-does-not-attack",
                "missile-blue",
                "missile-blue-double",
                "missile-white",
                "explosion",
                "big-explosion",
                "funds-box",
                "title"}));
    for (const char* name : {"missile-blue", "missile-blue-double", "missile-white"}) {
        log.push_back(std::string("mirror of ./assets/images/") + name + ".png");
    }
    log.push_back("repeat 2000/2000");
    for (const char* n : {"v1", "v3", "v4", "v5"}) {
        log.push_back(std::string("sound ./assets/audio/Explosion-") + n + "-Korvanth Sounds.wav");
    }
    return log;
}

class start_up_test : public game_fixture {
  protected:
    // Leaves traces of a played game so that start-up has to give every record its first value.
    void play_a_little() {
        game_settings.in_menu = false;
        game_settings.round = 1;  // the second layout, were the round not set back first
        game_settings.mode = game_mode::attacking;
        tool_image_list_index = 6;
        player_1.funds = 7;
        player_2.funds = 9;
        player_1.score = 40;
        player_1.map.clear();
        player_2.map.clear();
        highlighter = {.image = assets.attack_highlighter, .x = 600, .y = 500};
        warning_image_class.image = assets.cannot_clear_water;
        funds_timer = 77;
        menu_index = 1;
    }
};

// The computer's board is drawn at round 0 right after the tile images, before the panel.
TEST_F(start_up_test, loads_in_order_and_draws_the_computers_board_after_the_tiles) {
    play_a_little();
    std::vector<std::size_t> calls_before_draw;
    set_random_source([&](int low, int high) {
        calls_before_draw.push_back(fake.calls.size());
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 12) << "round 0: the easy table";
        return 0;
    });

    start_up(fake);
    set_random_source(nullptr);

    const std::vector<std::string> log = start_up_log(fake);
    EXPECT_EQ(log, expected_start_up_log());
    const auto last_tile =
        std::find(log.begin(), log.end(), "image ./assets/images/green-square-m-upgraded.png");
    ASSERT_NE(last_tile, log.end());
    const auto after_tiles = static_cast<std::size_t>(last_tile - log.begin()) + 1;
    ASSERT_EQ(calls_before_draw.size(), 16u) << "one draw per inner square of the computer's board";
    for (std::size_t made : calls_before_draw) {
        EXPECT_EQ(made, after_tiles);
    }
}

TEST_F(start_up_test, gives_the_match_its_first_values) {
    play_a_little();
    random.fall_back_to(0);

    start_up(fake);

    EXPECT_TRUE(game_settings.in_menu);
    EXPECT_FALSE(game_settings.game_over);
    EXPECT_FALSE(game_settings.level_beaten);
    EXPECT_EQ(game_settings.round, 0);
    EXPECT_EQ(game_settings.mode, game_mode::build);
    EXPECT_EQ(player_1.funds, 150);
    EXPECT_EQ(player_2.funds, 50);
    EXPECT_EQ(player_1.score, 0);
    EXPECT_EQ(tool_image_list_index, 0);
    ASSERT_EQ(player_1.map.size(), 36u);
    EXPECT_EQ(player_2.map.size(), 36u);
    const board1 first_board = player_1.map;
    make_player_1_map();  // round 0: the standard layout
    for (std::size_t i = 0; i < first_board.size(); ++i) {
        EXPECT_EQ(first_board[i].building_type, player_1.map[i].building_type) << "tile " << i;
    }
    EXPECT_EQ(highlighter.image, assets.build_highlighter);
    EXPECT_EQ(highlighter.x, 100);
    EXPECT_EQ(highlighter.y, 150);
    EXPECT_EQ(warning_image_class.image, assets.blank_image);
    EXPECT_EQ(funds_timer, 0);
    EXPECT_EQ(menu_index, 0);
    EXPECT_EQ(fake.repeat_delay_ms, 2000);
    EXPECT_EQ(fake.repeat_interval_ms, 2000);
    EXPECT_TRUE(fake.of_kind(media_call::kind::present).empty()) << "start-up shows no frame";
}

TEST_F(start_up_test, mirrored_missiles_are_their_own_images) {
    random.fall_back_to(0);
    start_up(fake);

    const image* all[] = {assets.missile_blue,
                          assets.missile_blue_double,
                          assets.missile_white,
                          assets.missile_blue_mirrored,
                          assets.missile_blue_double_mirrored,
                          assets.missile_white_mirrored};
    for (std::size_t i = 0; i < std::size(all); ++i) {
        ASSERT_NE(all[i], nullptr);
        for (std::size_t j = i + 1; j < std::size(all); ++j) {
            EXPECT_NE(all[i], all[j]) << i << " and " << j;
        }
    }
    EXPECT_EQ(fake.name_of(assets.missile_blue_mirrored),
              "mirror of ./assets/images/missile-blue.png");
    EXPECT_EQ(fake.name_of(assets.missile_white_mirrored),
              "mirror of ./assets/images/missile-white.png");
}

// A missing file stops start-up at its step, naming the file: nothing after it is loaded and
// no frame is presented. The boards are drawn only once the tile images are in.
TEST_F(start_up_test, a_missing_file_stops_at_its_step_naming_it) {
    struct case_t {
        std::string file;
        bool window_opened;
        bool boards_drawn;
    };
    random.fall_back_to(0);
    for (const case_t& c :
         {case_t{"./assets/images/blank.png", false, false},
          case_t{"./assets/fonts/Andika-R.ttf", true, false},
          case_t{"./assets/images/green-square-m.png", true, false},
          case_t{"./assets/images/build-image.png", true, true},
          case_t{"./assets/images/title.png", true, true},
          case_t{"./assets/audio/Explosion-v5-Korvanth Sounds.wav", true, true}}) {
        SCOPED_TRACE(c.file);
        fake.clear();
        random.forget_draws();
        fake.missing = {c.file};
        try {
            start_up(fake);
            ADD_FAILURE() << "start-up went on without " << c.file;
        } catch (const media_error& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.file), std::string::npos)
                << failure.what();
        }
        const std::vector<std::string> log = start_up_log(fake);
        const std::vector<std::string> full = expected_start_up_log();
        ASSERT_LE(log.size(), full.size());
        EXPECT_TRUE(std::equal(log.begin(), log.end(), full.begin())) << "loads out of order";
        EXPECT_EQ(!fake.of_kind(media_call::kind::open_window).empty(), c.window_opened);
        EXPECT_TRUE(fake.of_kind(media_call::kind::present).empty());
        EXPECT_EQ(random.draws().size(), c.boards_drawn ? 16u : 0u);
    }
}

// A key pressed while the game starts waits for the first frame, which is the title screen:
// Return there selects "Declare War!".
TEST_F(start_up_test, a_key_pressed_during_start_up_is_handled_in_the_first_frame) {
    random.fall_back_to(0);
    fake.press(key::enter);
    start_up(fake);
    EXPECT_EQ(selected_screen(), screen::title);

    run_frame();

    EXPECT_EQ(selected_screen(), screen::battle);
    EXPECT_EQ(fake.repeat_delay_ms, 0) << "the first key press switches auto-repeat off";
}

}  // namespace
}  // namespace korvanth::testing
