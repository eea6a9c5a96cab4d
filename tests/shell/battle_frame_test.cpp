// The battle frame: what it draws and where, the cost line, the five counters, the end of a match.
#include "shell/battle_frame.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "board/layouts.h"
#include "board/rounds.h"
#include "combat/missile.h"
#include "opponent/enemy_messages.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_keys.h"
#include "shell/captions.h"
#include "shell/catalogue.h"
#include "shell/menus.h"
#include "shell/pictures.h"
#include "shell/start_up.h"
#include "support/board_alphabet.h"
#include "support/game_fixture.h"
#include "support/screen_log.h"

namespace korvanth::tests {
namespace {

// The draws a board picture must produce, in board order.
std::vector<std::string> tile_draws(const std::string& rows, int left, int top) {
    std::vector<std::string> draws;
    int i = 0;
    for (char cell : board_cells(rows)) {
        draws.push_back(std::string(find_board_letter(cell)->picture) + "@" +
                        std::to_string(left + 50 * (i % 6)) + "," +
                        std::to_string(top + 50 * (i / 6)));
        ++i;
    }
    return draws;
}

bool logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

const std::string player_picture =
    "~~~~~~"
    "~Ar..~"
    "~Mr.a~"
    "~....~"
    "~.#mA~"
    "~~~~~~";
const std::string computer_picture =
    "~~~~~~"
    "~a.m.~"
    "~.r..~"
    "~..#.~"
    "~M..A~"
    "~~~~~~";
// A player board whose only buildings are radars: the computer finds nothing to aim at.
const std::string radars_only =
    "~~~~~~"
    "~r...~"
    "~....~"
    "~....~"
    "~...r~"
    "~~~~~~";
const std::string no_buildings =
    "~~~~~~"
    "~..#.~"
    "~....~"
    "~....~"
    "~....~"
    "~~~~~~";

class BattleFrame : public game_fixture {
  protected:
    BattleFrame() { fresh_battle(); }

    // Every record at its first value, on the battle screen with the two test boards.
    void fresh_battle() {
        for (int i = 0; i < 16; ++i) random.then(0);
        set_first_values();
        match.flow.shown = screen::battle;
        set_player_board(player_picture);
        set_computer_board(computer_picture);
        fake.clear();
    }

    // The screen of an enemy message's first frame, on a fresh battle.
    std::vector<std::string> message_frame(const std::string& file, bool captions) {
        fresh_battle();
        match.flow.disable_messages = false;
        combat_events heard;  // the recording itself is not this screen's test
        enemy_message(file, heard);
        fake.clear();
        battle_frame({.captions = captions});
        return screen_log(fake);
    }

    // Runs frames the way the loop does, keeping the log to the last frame.
    void run_frames(int count) {
        for (int i = 0; i < count; ++i) {
            fake.clear();
            battle_frame();
            fake.present();
        }
    }
};

TEST_F(BattleFrame, DrawsTheScreenInItsOrder) {
    match.cursor.x = 150;
    match.cursor.y = 200;
    match.tool_index = 4;  // upgrade
    match.warning.shown = warning_kind::cannot_build_on_water;
    match.flow.paused = true;  // the combat step, which draws the missile, stands still
    match.flow.time = 7;

    battle_frame();

    std::vector<std::string> expected = {
        "fill 10,20,149",
        "'Player 1:' 30 255,255,255 @150,1",
        "'Player 2:' 30 255,255,255 @600,350",
    };
    for (const auto& draw : tile_draws(player_picture, 50, 50)) expected.push_back(draw);
    for (const auto& draw : tile_draws(computer_picture, 500, 400)) expected.push_back(draw);
    for (const char* line : {
             "square-highlighter@150,200",
             "build-image@650,50",
             "build-upgrade@690,85",
             "'Cost: $50' 25 255,255,255 @660,160",
             "wait 33",
             "funds-box@50,580",
             "'$150' 50 0,0,0 @70,607",
             "'Messages Disabled' 25 255,255,255 @265,580",
             "'Time: 7' 25 255,255,255 @265,667",
             "cannot-build-on-water@50,550",
             "'PAUSED' 80 255,255,255 @270,280",
         }) {
        expected.push_back(line);
    }
    EXPECT_EQ(screen_log(fake), expected);
}

struct text_case {
    const char* name;
    std::function<void()> setup;
    std::string shown;
    std::string not_shown;
};

TEST_F(BattleFrame, TextsFollowTheState) {
    const std::vector<text_case> cases = {
        {"negative funds in red", [] { match.player_1.funds = -4; }, "'$-4' 50 255,0,0 @70,607",
         "'$-4' 50 0,0,0 @70,607"},
        {"no funds in black", [] { match.player_1.funds = 0; }, "'$0' 50 0,0,0 @70,607",
         "'$0' 50 255,0,0 @70,607"},
        {"messages on", [] { match.flow.disable_messages = false; },
         "'Messages Enabled' 25 255,255,255 @265,580",
         "'Messages Disabled' 25 255,255,255 @265,580"},
        {"enemy message banner", [] { match.flow.paused = match.flow.is_enemy_message = true; },
         "'ENEMY MESSAGE' 80 255,255,255 @100,280", "'PAUSED' 80 255,255,255 @270,280"},
        {"no banner while running", [] {}, "'Time: 0' 25 255,255,255 @265,667",
         "'PAUSED' 80 255,255,255 @270,280"},
        {"the cursor leaves the boards", [] { match.cursor.x = -900; },
         "square-highlighter@-900,150", ""},
        {"the attack cursor", [] { match.flow.mode = game_mode::attack; },
         "attack-highlighter@100,150", "square-highlighter@100,150"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_battle();
        c.setup();
        fake.clear();
        battle_frame();
        const auto log = screen_log(fake);
        EXPECT_TRUE(logged(log, c.shown));
        EXPECT_FALSE(logged(log, c.not_shown));
    }
}

TEST_F(BattleFrame, CaptionsAddTheEnemysWordsAndNothingElse) {
    // The frame of an enemy message, with and without --captions, in order: the plain frame, then
    // the captioned one, whose message goes on running.
    const std::vector<std::string> logs[2] = {message_frame("enemy-message-no-quarter.wav", false),
                                              message_frame("enemy-message-no-quarter.wav", true)};

    const std::string words = "You dare strike my homeland? Then expect no quarter!";
    const int x = (window_width - static_cast<int>(words.size()) * fake.width_per_character) / 2;
    const std::vector<std::string> caption = {
        "'" + words + "' 30 0,0,0 @" + std::to_string(x + 2) + ",394",
        "'" + words + "' 30 255,255,255 @" + std::to_string(x) + ",392",
    };
    // On top of everything else, after the banner; without the option the frame is untouched.
    std::vector<std::string> expected = logs[false];
    expected.insert(expected.end(), caption.begin(), caption.end());
    EXPECT_EQ(logs[true], expected);
    EXPECT_TRUE(logged(logs[false], "'ENEMY MESSAGE' 80 255,255,255 @100,280"));

    // The words go with the message's pause.
    match.enemy_message_timer = enemy_message_limit - 1;
    fake.clear();
    battle_frame({.captions = true});
    EXPECT_FALSE(logged(screen_log(fake), caption[1]));
}

TEST_F(BattleFrame, ACaptionTooWideForTheWindowBreaksIntoTwoBalancedLines) {
    // At 14 pixels a character the best AA sites' 64 characters are wider than the window.
    fake.width_per_character = 14;
    const std::vector<std::string> logs[2] = {message_frame("enemy-message-best-aas.wav", false),
                                              message_frame("enemy-message-best-aas.wav", true)};

    // Two breaks balance these equally (29 and 34 characters): the first one reads better.
    const std::string lines[] = {"Ha! My AA sites are the best.",
                                 "Your missile never stood a chance."};
    EXPECT_EQ(lines[0] + " " + lines[1], enemy_words_of("enemy-message-best-aas.wav"));
    std::vector<std::string> expected = logs[false];
    for (int i = 0; i < 2; ++i) {
        const int width = static_cast<int>(lines[i].size()) * fake.width_per_character;
        const int x = (window_width - width) / 2;
        const int y = 392 + 30 * i;  // the second under the first, a line's height lower
        ASSERT_GE(x, 0);
        ASSERT_LE(x + width + 2, window_width) << "the shadow too stays inside";
        expected.push_back("'" + lines[i] + "' 30 0,0,0 @" + std::to_string(x + 2) + "," +
                           std::to_string(y + 2));
        expected.push_back("'" + lines[i] + "' 30 255,255,255 @" + std::to_string(x) + "," +
                           std::to_string(y));
    }
    EXPECT_EQ(logs[true], expected);
}

TEST_F(BattleFrame, CaptionLinesBreakWhereTheWiderLineIsNarrowest) {
    struct break_case {
        const char* name;
        std::string words;
        std::vector<std::string> lines;
        std::vector<int> xs;
    };
    const std::string long_word(60, 'x');
    const std::string unbroken(90, 'x');
    const std::vector<break_case> cases = {
        {"a long first word keeps the rest together",
         long_word + " a b c d e f g h i j k l",
         {long_word, "a b c d e f g h i j k l"},
         {125, 310}},
        {"no space to break at: one line from the left edge", unbroken, {unbroken}, {0}},
    };
    for (const break_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        std::vector<int> xs;
        for (const caption_line& line : caption_lines(c.words)) {
            lines.push_back(line.words);
            xs.push_back(static_cast<int>(line.x));
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST(EnemyWords, EveryRecordingHasItsLine) {
    for (const char* file :
         {"enemy-message-best-aas.wav", "enemy-message-pass-your-aas.wav",
          "enemy-message-how-fun-is-hardball.wav", "enemy-message-no-quarter.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(enemy_words_of(file).size(), 10u);
    }
    EXPECT_EQ(enemy_words_of("enemy-message-how-fun-is-hardball.wav"),
              "Direct hit! How fun is hardball now, commander?");
    EXPECT_TRUE(enemy_words_of("no-such.wav").empty());
}

struct cost_case {
    const char* name;
    game_mode mode;
    game_turn turn;
    int tool;
    int x, y;  // the cursor
    std::optional<int> shown_before;
    std::string expected;  // the value after "Cost: $"
};

TEST_F(BattleFrame, CostLineByModeTurnAndCursor) {
    // On player_picture: (100, 150) a double site, (200, 250) a site, (150, 100) a radar.
    const std::vector<cost_case> cases = {
        {"build: the tool's price", game_mode::build, game_turn::player_1, 0, 100, 150, 8, "20"},
        {"build: a tool without price", game_mode::build, game_turn::player_1, 3, 100, 150, 8,
         "N/A"},
        {"build on the computer's turn", game_mode::build, game_turn::player_2, 1, 100, 150,
         std::nullopt, "50"},
        {"attack on a missile site", game_mode::attack, game_turn::player_1, 6, 200, 250,
         std::nullopt, "4"},
        {"attack on a double site", game_mode::attack, game_turn::player_1, 6, 100, 150,
         std::nullopt, "8"},
        {"attack on a radar", game_mode::attack, game_turn::player_1, 6, 150, 100, 8, "N/A"},
        {"attack on water", game_mode::attack, game_turn::player_1, 6, 50, 50, 8, "N/A"},
        {"attack off player 1's board", game_mode::attack, game_turn::player_1, 6, -900, 150, 8,
         "8"},
        {"choosing a target keeps the launch price", game_mode::attacking, game_turn::player_1, 6,
         550, 450, 4, "4"},
        {"computer's turn keeps the value", game_mode::attack, game_turn::player_2, 6, 100, 150, 4,
         "4"},
        {"computer's flight keeps N/A", game_mode::attack_launch, game_turn::player_2, 6, 200, 250,
         std::nullopt, "N/A"},
    };
    for (const cost_case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_battle();
        match.flow.paused = true;  // only the cost line is looked at
        match.flow.mode = c.mode;
        match.flow.turn = c.turn;
        match.tool_index = c.tool;
        match.cursor.x = c.x;
        match.cursor.y = c.y;
        match.cost = c.shown_before;
        battle_frame();
        EXPECT_TRUE(
            logged(screen_log(fake), "'Cost: $" + c.expected + "' 25 255,255,255 @660,160"));
    }
}

// Each counter, from 0, takes effect in exactly the frame it reaches its limit.
struct counter_case {
    const char* name;
    int* counter;
    int limit;
    std::function<void()> setup;
    std::function<bool()> took_effect;
};

TEST_F(BattleFrame, CountersTakeEffectExactlyAtTheirLimits) {
    const std::vector<counter_case> cases = {
        {"warning", &match.warning_timer, 100,
         [] { match.warning.shown = warning_kind::unit_does_not_attack; },
         [] { return warning_picture(match.warning.shown) == assets.blank_image; }},
        {"income", &match.funds_timer, 1620, [] {},
         // player 1's board earns 2+2+1+1+1-1+1+2 = 9; the computer's 1+1+1-1+2+2 = 6
         [] { return match.player_1.funds == 159 && match.player_2.funds == 56; }},
        {"enemy message", &match.enemy_message_timer, 1620,
         [] { match.flow.paused = match.flow.is_enemy_message = true; },
         [] { return !match.flow.paused && !match.flow.is_enemy_message; }},
        {"game time", &match.game_timer, 270, [] { match.flow.time = 4; },
         [] { return match.flow.time == 5; }},
        {"attack", &match.attack_timer, 5400, [] {},
         [] { return match.flow.turn == game_turn::player_2; }},
    };
    for (const counter_case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_battle();
        c.setup();
        run_frames(c.limit - 1);
        EXPECT_EQ(*c.counter, c.limit - 1);
        EXPECT_FALSE(c.took_effect());
        run_frames(1);
        EXPECT_EQ(*c.counter, 0);
        EXPECT_TRUE(c.took_effect());
    }
}

TEST_F(BattleFrame, WarningWaitsAThirtiethOfASecondEachFrameItShows) {
    match.warning.shown = warning_kind::cannot_destroy_land;
    match.warning_timer = 60;  // left over from an earlier warning: not set back
    int waits = 0;
    for (int frame = 0; frame < 45; ++frame) {
        fake.clear();
        battle_frame();
        for (const auto& call : fake.of_kind(media_call::kind::wait)) {
            EXPECT_EQ(call.x, 33);
            ++waits;
        }
    }
    EXPECT_EQ(waits, 40);
    EXPECT_EQ(warning_picture(match.warning.shown), assets.blank_image);
}

struct condition_case {
    const char* name;
    std::function<void()> setup;
    int warning, income, message, time, attack;  // how far each counter moved in one frame
};

TEST_F(BattleFrame, CountersCountOnlyUnderTheirConditions) {
    const std::vector<condition_case> cases = {
        {"building on player 1's turn", [] {}, 0, 1, 0, 1, 1},
        {"paused", [] { match.flow.paused = true; }, 0, 0, 0, 0, 0},
        {"paused with a warning and a message",
         [] {
             match.flow.paused = match.flow.is_enemy_message = true;
             match.warning.shown = warning_kind::cannot_clear_water;
         },
         1, 0, 1, 0, 0},
        {"choosing a launcher", [] { match.flow.mode = game_mode::attack; }, 0, 0, 0, 0, 0},
        {"a missile in flight", [] { match.flow.mode = game_mode::attack_launch; }, 0, 0, 0, 0, 0},
        // The computer has no target on a board of radars, so its turn stays in build mode.
        {"building on the computer's turn",
         [this] {
             set_player_board(radars_only);
             match.flow.turn = game_turn::player_2;
         },
         0, 1, 0, 1, 0},
    };
    for (const condition_case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_battle();
        match.warning_timer = match.funds_timer = match.enemy_message_timer = match.game_timer =
            match.attack_timer = 5;
        c.setup();
        battle_frame();
        EXPECT_EQ(match.warning_timer, 5 + c.warning);
        EXPECT_EQ(match.funds_timer, 5 + c.income);
        EXPECT_EQ(match.enemy_message_timer, 5 + c.message);
        EXPECT_EQ(match.game_timer, 5 + c.time);
        EXPECT_EQ(match.attack_timer, 5 + c.attack);
    }
}

// Income counts before the enemy-message countdown, game time and the attack clock after it,
// and all three after the combat step: they see the pause and the mode those steps leave.
struct order_case {
    const char* name;
    std::function<void(recording_media&)> setup;
    int income, message, time, attack;  // the counters after one frame, all from 5
};

TEST_F(BattleFrame, CountersSeeWhatEarlierStepsOfTheFrameLeft) {
    const std::vector<order_case> cases = {
        {"the frame an enemy message ends",
         [](recording_media&) {
             match.flow.paused = match.flow.is_enemy_message = true;
             match.enemy_message_timer = 1619;
         },
         5, 0, 6, 6},
        {"the frame a flight starts",
         [](recording_media& media) {
             match.flow.mode = game_mode::attacking;  // launcher: the site at (200, 250)
             match.missile.kind = warhead::single;
             match.missile.original_x = 200;
             match.missile.original_y = 250;
             match.cursor.x = 550;
             match.cursor.y = 450;
             media.press(key::z);  // the target
         },
         5, 5, 5, 5},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_battle();
        random.fall_back_to(1);
        match.funds_timer = match.enemy_message_timer = match.game_timer = match.attack_timer = 5;
        c.setup(fake);
        battle_frame();
        EXPECT_EQ(match.funds_timer, c.income);
        EXPECT_EQ(match.enemy_message_timer, c.message);
        EXPECT_EQ(match.game_timer, c.time);
        EXPECT_EQ(match.attack_timer, c.attack);
        EXPECT_FALSE(match.flow.paused);
    }
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
}

// Paused, the computer still upgrades and the countdowns run; nothing of the combat moves.
TEST_F(BattleFrame, WhilePausedTheComputerStillUpgrades) {
    match.flow.paused = true;
    match.player_2.funds = 70;
    match.missile = {.kind = warhead::single,
                     .phase = missile_phase::flying,
                     .original_x = 200,
                     .original_y = 250,
                     .target_x = 600,
                     .target_y = 500,
                     .current_x = 300,
                     .current_y = 300};
    match.flow.mode = game_mode::attack_launch;

    battle_frame();

    EXPECT_EQ(match.player_2.map[7].kind,
              tile_kind::upgraded_aa_site);  // the first AA site, at (550, 450)
    EXPECT_LT(match.player_2.funds, 70);
    EXPECT_EQ(match.missile.current_x, 300);
    EXPECT_EQ(match.missile.current_y, 300);
    const auto log = screen_log(fake);
    EXPECT_FALSE(logged(log, "missile-blue@300,300"));
    // The boards were drawn before the upgrade: the site shows as it stood until the next frame.
    EXPECT_TRUE(logged(log, "green-square-a@550,450"));
    run_frames(1);
    EXPECT_TRUE(logged(screen_log(fake), "green-square-a-upgraded@550,450"));
}

// The destroy tool takes player 1's last building in step 1; the loss test of step 2 sees it.
TEST_F(BattleFrame, DestroyingTheLastBuildingLosesInThatFrame) {
    set_player_board(
        "~~~~~~"
        "~r...~"
        "~....~"
        "~....~"
        "~....~"
        "~~~~~~");
    match.tool_index = 3;  // destroy
    match.cursor.x = 50;
    match.cursor.y = 50;
    fake.press(key::down);
    fake.press(key::right);
    fake.press(key::z);

    battle_frame();

    EXPECT_EQ(match.player_1.map[7].kind, tile_kind::land);
    EXPECT_EQ(match.flow.shown, screen::game_over);
    EXPECT_TRUE(logged(screen_log(fake), "'Time: 0' 25 255,255,255 @265,667"));
}

TEST_F(BattleFrame, CountersCarryOverPausesScreensAndRounds) {
    match.attack_timer = 5000;
    match.flow.paused = true;
    run_frames(50);
    match.flow.paused = false;
    handle_battle_key(key::enter);  // the computer's turn does not set the clock back either
    handle_battle_key(key::one);
    random.fall_back_to(0);
    restart_game();  // resignation and a new battle
    select_menu(0, {"Declare War!", "Resign!"});
    match.flow.shown = screen::level_beaten;
    select_menu(0, {"Move Troops Forward!", "Back to Menu!"});
    set_player_board(player_picture);
    set_computer_board(computer_picture);
    EXPECT_EQ(match.attack_timer, 5000);
    run_frames(399);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    run_frames(1);
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    EXPECT_EQ(match.attack_timer, 0);
}

TEST_F(BattleFrame, LossTestRunsBeforeTheScreenIsDrawn) {
    set_player_board(no_buildings);
    match.player_1.funds = 120;
    match.player_1.score = 3;
    match.player_2.funds = 30;  // the computer keeps 5 buildings
    match.flow.time = 9;

    battle_frame();

    EXPECT_EQ(match.flow.shown, screen::game_over);
    EXPECT_EQ(match.player_1.score, 3 + 240);
    EXPECT_EQ(match.player_2.score, 60 + 10);
    EXPECT_TRUE(logged(screen_log(fake), "'Time: 0' 25 255,255,255 @265,667"));
}

TEST_F(BattleFrame, WinTestRunsAfterTheScreenIsDrawn) {
    set_computer_board(no_buildings);
    match.player_1.funds = 100;  // player 1 keeps 7 buildings
    match.player_2.funds = -5;
    match.flow.time = 9;
    match.flow.round = 3;  // the new board still comes from the easy table
    random.then({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1});

    battle_frame();

    EXPECT_EQ(match.flow.shown, screen::level_beaten);
    EXPECT_EQ(match.player_1.score, 200 + 14);
    EXPECT_EQ(match.player_2.score, -10);
    EXPECT_EQ(match.flow.time, 0);
    EXPECT_EQ(match.flow.round, 4);
    const auto log = screen_log(fake);
    EXPECT_TRUE(logged(log, "'Time: 9' 25 255,255,255 @265,667"));
    EXPECT_TRUE(logged(log, "green-square@550,450"));  // the beaten board is what the frame showed
    EXPECT_EQ(random.remaining(), 0u);
    for (const auto& draw : random.draws()) {
        EXPECT_EQ(draw.high, 12);  // 13 entries: the easy table
    }
    EXPECT_EQ(match.player_2.map[7].kind, tile_kind::aa_site);
    EXPECT_EQ(match.player_2.map[8].kind, tile_kind::missile_site);
}

}  // namespace
}  // namespace korvanth::tests
