// Start-up: what it loads and sets, in which order, and how a missing file stops it.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

#include "board/layouts.h"
#include "combat/missile.h"
#include "platform/random.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/menus.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// One line per load or setting, e.g. "image ./assets/images/blank.png" or "window 850x750
// KORVANTH".
std::vector<std::string> start_up_log(const recording_media& fake) {
    // One line per recorded call, in call order and with none skipped: a position in this log is
    // also a position in fake.calls, which the test of the board draw relies on when it compares
    // the two.
    std::vector<std::string> log;
    for (const media_call& call : fake.calls) {
        std::ostringstream line;
        switch (call.what) {
            case media_call::kind::load_image:
                line << "image " << call.words;
                break;
            case media_call::kind::mirror:
                // The recorded words already begin with "mirror of", so no prefix is put before
                // them.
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
            default:
                // A call of any other kind still gets a line. Dropped, it would shift the
                // positions behind it, and a stray call during start-up would go unnoticed instead
                // of breaking the match with expected_start_up_log.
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

// The full log of a start-up in which no file is missing, written out by hand in load order. The
// order test wants an exact match; the missing-file test wants the log of a stopped start-up to be
// a beginning of this one.
std::vector<std::string> expected_start_up_log() {
    std::vector<std::string> log = {"image ./assets/images/blank.png", "window 850x750 KORVANTH"};
    for (int size : {30, 80, 120, 50, 25, 20}) {
        log.push_back("font ./assets/fonts/Andika-R.ttf " + std::to_string(size));
    }
    const auto add = [&log](const std::vector<std::string>& lines) {
        log.insert(log.end(), lines.begin(), lines.end());
    };
    // The eight tile pictures. The last of them marks the point at which the computer's board must
    // be drawn, so a tile picture added behind it also has to become the name searched for in
    // LoadsInOrderAndDrawsTheComputersBoardAfterTheTiles.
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
    // There is no v2 in the set. The v5 sound is the last load of all, which makes it the latest
    // point at which the missing-file test can stop start-up.
    for (const char* n : {"v1", "v3", "v4", "v5"}) {
        log.push_back(std::string("sound ./assets/audio/Explosion-") + n + "-Korvanth Sounds.wav");
    }
    return log;
}

// Dirties the records before start_up runs. The values play_a_little leaves differ from those
// GivesTheMatchItsFirstValues expects; an equal one would hide a record that start-up forgot.
class StartUp : public game_fixture {
  protected:
    // Leaves traces of a played game so that start-up has to give every record its first value.
    void play_a_little() {
        match.flow.shown = screen::battle;
        match.flow.round = 1;  // the second layout, were the round not set back first
        match.flow.mode = game_mode::attacking;
        match.tool_index = 6;
        match.player_1.funds = 7;
        match.player_2.funds = 9;
        match.player_1.score = 40;
        match.player_1.map.clear();
        match.player_2.map.clear();
        match.cursor = {.look = cursor_look::attack, .x = 600, .y = 500};
        match.warning.shown = warning_kind::cannot_clear_water;
        match.funds_timer = 77;
        match.menu_index = 1;
    }

    // play_a_little, and a trace in every other record too.
    void play_a_lot() {
        play_a_little();
        // Assigning the whole record replaces the mode, screen and round that play_a_little has
        // just set, so the round is 5 here, not 1.
        match.flow = {.mode = game_mode::attack_launch,
                      .turn = game_turn::player_2,
                      .paused = true,
                      .is_enemy_message = true,
                      .disable_messages = false,
                      .shown = screen::level_beaten_and_lost,
                      .time = 12,
                      .round = 5};
        match.player_2.score = 3;
        match.missile = {.kind = warhead::twin,
                         .damage = 40,
                         .phase = missile_phase::blast,
                         .original_x = 100,
                         .original_y = 150,
                         .target_x = 600,
                         .target_y = 500,
                         .current_x = 300,
                         .current_y = 200,
                         .when_hit_y = 210,
                         .duration = 55};
        // The funds timer is not in this chain; it keeps the 77 from play_a_little.
        match.warning_timer = match.enemy_message_timer = match.game_timer = match.attack_timer = 5;
        match.cost = 8;
        // Each interceptor gets its own line in every_record, so a different number of them
        // changes the number of lines and not just their text.
        match.interceptors.assign(3, defence_unit{.fired = true});
        match.radars = 4;
    }
};

// Every record of the game, one line each, handles named by the file they came from.
std::vector<std::string> every_record(const recording_media& fake) {
    std::vector<std::string> lines;
    // Writes the name and then each value behind a space, through a fold over the arguments. The
    // values need a stream operator, which is why scoped enums are cast to int before they are
    // passed.
    const auto add = [&lines](const std::string& name, const auto&... values) {
        std::ostringstream line;
        line << name;
        ((line << " " << values), ...);
        lines.push_back(line.str());
    };
    // Pictures are compared by the file they came from and not by address, as start-up loads its
    // files again and the comparison must not hang on which address a handle gets.
    const auto name = [&fake](const void* handle) { return fake.name_of_handle(handle); };
    const flow_record& s = match.flow;
    add("game_settings", static_cast<int>(s.mode), static_cast<int>(s.turn), s.paused,
        s.is_enemy_message, s.disable_messages, static_cast<int>(s.shown), s.time, s.round);
    add("player_1", match.player_1.score, match.player_1.funds, match.player_1.map.size());
    for (const tile_player1& t : match.player_1.map) {
        add("player_1 tile", static_cast<int>(t.kind), t.x, t.y, t.hit_points, t.upgraded,
            t.launcher);
    }
    add("player_2", match.player_2.score, match.player_2.funds, match.player_2.map.size());
    for (const tile_player2& t : match.player_2.map) {
        add("player_2 tile", static_cast<int>(t.kind), t.x, t.y, t.hit_points);
    }
    add("highlighter", name(cursor_picture(match.cursor.look)), match.cursor.x, match.cursor.y);
    add("warning_image_class", name(warning_picture(match.warning.shown)));
    const missile_record& m = match.missile;
    add("missile", static_cast<int>(m.kind), m.damage, name(missile_picture(m)), m.original_x,
        m.original_y, m.target_x, m.target_y, m.current_x, m.current_y, m.when_hit_y, m.duration);
    add("counters", match.warning_timer, match.funds_timer, match.enemy_message_timer,
        match.game_timer, match.attack_timer);
    // Two values for one optional: no cost gives "0 0" and a cost of 0 gives "1 0", so the two
    // states stay apart.
    add("current_cost", match.cost.has_value(), match.cost.value_or(0));
    for (const defence_unit& d : match.interceptors) {
        add("defence_unit", static_cast<int>(d.kind), d.original_x, d.original_y, d.target_x,
            d.target_y, d.current_x, d.current_y, d.fired);
    }
    add("radar_units", match.radars);
    add("tool_image_list_index", match.tool_index);
    add("menu_index", match.menu_index);
    // The catalogue holds nothing but handles.
    constexpr std::size_t handles = sizeof(asset_catalogue) / sizeof(const void*);
    // Stops the build if the catalogue's size is not a whole number of pointers, in which case the
    // array below could not take it byte for byte.
    static_assert(handles * sizeof(const void*) == sizeof(asset_catalogue));
    std::array<const void*, handles> catalogue{};
    // Copying the bytes lets the loop go through the handles by number, so a picture added to the
    // catalogue is compared without a change here.
    std::memcpy(catalogue.data(), &assets, sizeof(asset_catalogue));
    for (std::size_t i = 0; i < handles; ++i) {
        add("assets " + std::to_string(i), name(catalogue[i]));
    }
    return lines;
}

// Line by line, so that a failure names the record that differs.
void expect_same_records(const std::vector<std::string>& got,
                         const std::vector<std::string>& want) {
    // ASSERT leaves this helper only, not the calling test. It must come first, as the loop reads
    // both lists by one index.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[i]);
    }
}

// The game's start-up and the fixtures' reset are one: whatever a game left behind, both end
// with every record at the same first value.
TEST_F(StartUp, LeavesEveryRecordAsTheFixturesResetDoes) {
    const std::vector<std::string> after_fixture = every_record(fake);
    ASSERT_EQ(match.player_2.map.size(), 36u);

    play_a_lot();
    // Guards the test itself: if the played traces did not show in the list, equal lists
    // afterwards would prove nothing.
    ASSERT_NE(every_record(fake), after_fixture);
    for (int i = 0; i < 16; ++i) {
        random.then(0);  // as the fixture draws the computer's first board
    }
    start_up(fake);
    expect_same_records(every_record(fake), after_fixture);

    // Played again so that reset_records starts from a used game and not from the values start_up
    // has just set.
    play_a_lot();
    reset_records();
    expect_same_records(every_record(fake), after_fixture);
}

// The computer's board is drawn at round 0 right after the tile images, before the panel.
TEST_F(StartUp, LoadsInOrderAndDrawsTheComputersBoardAfterTheTiles) {
    // This leaves the round at 1, so the range checked in the draws below also shows that the
    // round goes back to 0 before the board is drawn.
    play_a_little();
    std::vector<std::size_t> calls_before_draw;
    // This source notes how many media calls had been made at each draw, which places the draws
    // among the loads. It holds references to locals of this test.
    set_random_source([&](int low, int high) {
        calls_before_draw.push_back(fake.calls.size());
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 12) << "round 0: the easy table";
        return 0;
    });

    start_up(fake);
    // Removed before the test ends, because the source refers to calls_before_draw, which dies
    // with the test.
    set_random_source(nullptr);

    const std::vector<std::string> log = start_up_log(fake);
    EXPECT_EQ(log, expected_start_up_log());
    const auto last_tile =
        std::find(log.begin(), log.end(), "image ./assets/images/green-square-m-upgraded.png");
    ASSERT_NE(last_tile, log.end());
    // An index plus one is the number of calls made up to and including that one. Here the blank
    // picture, the window, 6 fonts and 8 tiles make 16 calls; the last tile has index 15, so each
    // draw must have seen 16.
    const auto after_tiles = static_cast<std::size_t>(last_tile - log.begin()) + 1;
    ASSERT_EQ(calls_before_draw.size(), 16u) << "one draw per inner square of the computer's board";
    for (std::size_t made : calls_before_draw) {
        EXPECT_EQ(made, after_tiles);
    }
}

// The expected values are written out here, whereas LeavesEveryRecordAsTheFixturesResetDoes
// compares start-up with the fixture: a wrong value shared by both would pass there and fail here.
TEST_F(StartUp, GivesTheMatchItsFirstValues) {
    play_a_little();
    random.fall_back_to(0);

    start_up(fake);

    EXPECT_EQ(match.flow.shown, screen::title);
    EXPECT_EQ(match.flow.round, 0);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.player_1.funds, 150);
    EXPECT_EQ(match.player_2.funds, 50);
    EXPECT_EQ(match.player_1.score, 0);
    EXPECT_EQ(match.tool_index, 0);
    ASSERT_EQ(match.player_1.map.size(), 36u);
    EXPECT_EQ(match.player_2.map.size(), 36u);
    const board1 first_board = match.player_1.map;
    make_player_1_map();  // round 0: the standard layout
    for (std::size_t i = 0; i < first_board.size(); ++i) {
        EXPECT_EQ(first_board[i].kind, match.player_1.map[i].kind) << "tile " << i;
    }
    EXPECT_EQ(cursor_picture(match.cursor.look), assets.build_highlighter);
    EXPECT_EQ(match.cursor.x, 100);
    EXPECT_EQ(match.cursor.y, 150);
    EXPECT_EQ(warning_picture(match.warning.shown), assets.blank_image);
    EXPECT_EQ(match.funds_timer, 0);
    EXPECT_EQ(match.menu_index, 0);
    EXPECT_TRUE(fake.of_kind(media_call::kind::present).empty()) << "start-up shows no frame";
}

TEST_F(StartUp, MirroredMissilesAreTheirOwnImages) {
    random.fall_back_to(0);
    start_up(fake);

    const image* all[] = {assets.missile_blue,
                          assets.missile_blue_double,
                          assets.missile_white,
                          assets.missile_blue_mirrored,
                          assets.missile_blue_double_mirrored,
                          assets.missile_white_mirrored};
    // Compares each pair once, 15 pairs for six pictures. A mirror that shared its source's image
    // would show up here even if its recorded name were right.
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
TEST_F(StartUp, AMissingFileStopsAtItsStepNamingIt) {
    // The two flags say how far start-up gets before the file is needed: window_opened whether the
    // window's step is behind it, boards_drawn whether the 16 draws are. blank.png is loaded
    // before the window, so both are false for it.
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
        // The log and the draws are emptied for each case; otherwise the checks below would also
        // count those of the cases before.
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
        // std::equal reads as many lines from full as log holds, so a longer log must stop the
        // test here.
        ASSERT_LE(log.size(), full.size());
        EXPECT_TRUE(std::equal(log.begin(), log.end(), full.begin())) << "loads out of order";
        EXPECT_EQ(!fake.of_kind(media_call::kind::open_window).empty(), c.window_opened);
        EXPECT_TRUE(fake.of_kind(media_call::kind::present).empty());
        EXPECT_EQ(random.draws().size(), c.boards_drawn ? 16u : 0u);
    }
}

// A key pressed while the game starts waits for the first frame, which is the title screen:
// Return there selects "Declare War!".
TEST_F(StartUp, AKeyPressedDuringStartUpIsHandledInTheFirstFrame) {
    random.fall_back_to(0);
    fake.press(key::enter);
    start_up(fake);
    EXPECT_EQ(selected_screen(), screen::title);

    // menu_index is 0 after start-up, so Return picks the first item and the next check finds the
    // battle.
    run_frame();

    EXPECT_EQ(selected_screen(), screen::battle);
}

}  // namespace
}  // namespace korvanth::tests
