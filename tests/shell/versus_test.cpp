// Versus: a second person holds player 2's side, by player 1's rules made symmetric.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board/layouts.h"
#include "board/rounds.h"
#include "combat/air_defence.h"
#include "combat/missile.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/frame_loop.h"
#include "support/board_alphabet.h"
#include "support/game_fixture.h"
#include "support/screen_log.h"

namespace korvanth::tests {
namespace {

constexpr game_turn sides[] = {game_turn::player_1, game_turn::player_2};

const char* name(game_turn side) {
    return side == game_turn::player_1 ? "player 1" : "player 2";
}

bool logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Each test starts in a running two-player battle, with player 1 on turn, in build mode and with
// an empty call log. Tests of the one-player rules switch match.versus off afterwards and go on
// from the same boards.
class Versus : public game_fixture {
  protected:
    Versus() {
        match.versus = true;
        match.flow.shown = screen::title;
        start_versus_match();  // no random draw: both boards are laid out
        fake.clear();
    }

    // The side's turn, in build mode, the cursor at its home, as a hand-over leaves it.
    void give_turn_to(game_turn side) {
        // The turn is first put on the other side so that hand_turn_to makes a real change of
        // sides, even when this side already holds the turn.
        match.flow.turn = other_side(side);
        hand_turn_to(side);
    }

    // Frames the way the loop runs them.
    void run_frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Emptied for each frame, so afterwards the log holds the last frame only. Keys still
            // waiting are kept: tests press a key and then call this.
            fake.clear();
            battle_frame();
            fake.present();
        }
    }
};

// Half a turn maps tile i to tile 35 - i. Row 1, column 1 of player 2's board is tile 7 and pairs
// with tile 28, row 4, column 4 of player 1's. In pixels a point (x, y) goes to (800 - x, 700 -
// y), so (100, 150) becomes (700, 550).
TEST_F(Versus, PlayerTwosBoardIsPlayerOnesLayoutTurnedHalfATurn) {
    for (int round : {0, 1, 4}) {
        match.flow.round = round;
        make_player_1_map();
        make_turned_player_2_map();
        ASSERT_EQ(match.player_2.map.size(), 36u);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                const tile_player2& two = match.player_2.map[static_cast<std::size_t>(6 * r + c)];
                const tile_player1& one =
                    match.player_1.map[static_cast<std::size_t>(6 * (5 - r) + (5 - c))];
                SCOPED_TRACE("round " + std::to_string(round) + " row " + std::to_string(r) +
                             " column " + std::to_string(c));
                EXPECT_EQ(two.x, 500 + 50 * c);
                EXPECT_EQ(two.y, 400 + 50 * r);
                EXPECT_EQ(two.kind, one.kind);
                EXPECT_EQ(two.hit_points, one.hit_points);
                EXPECT_EQ(two.upgraded, one.upgraded);
                EXPECT_EQ(two.launcher, one.launcher);
            }
        }
    }
}

// In the one-player game start-up gives player 2 only 50; here both sides begin with 150. The
// second half spoils the board, the funds and the clock of a match and then declares war again.
TEST_F(Versus, AMatchStartsFreshWithPlayerOnesFundsForBoth) {
    EXPECT_EQ(match.flow.shown, screen::battle);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.player_1.funds, 150);
    EXPECT_EQ(match.player_2.funds, 150);
    EXPECT_EQ(match.cursor.x, 100);
    EXPECT_EQ(match.cursor.y, 150);
    // The standard layout, its double missile site at (100, 150) turned to (700, 550).
    EXPECT_EQ(board_picture(match.player_2.map),
              "~~~~~~"
              "~A.a.~"
              "~....~"
              "~a.rM~"
              "~..rA~"
              "~~~~~~");
    EXPECT_TRUE(find_tile(match.player_2.map, 700, 550)->launcher);
    EXPECT_TRUE(find_tile(match.player_2.map, 550, 450)->upgraded);

    // A match played and left, then declared again, starts afresh.
    match.player_2.map[14].kind = tile_kind::ruin;
    match.player_1.funds = -3;
    match.attack_timer = 400;
    match.flow.shown = screen::title;
    // With versus set, start_battle lays both boards out again. Tile 14, row 2, column 2, is land
    // in the standard layout, so the ruin put there must be gone.
    start_battle();
    EXPECT_EQ(match.player_2.map[14].kind, tile_kind::land);
    EXPECT_EQ(match.player_1.funds, 150);
    EXPECT_EQ(match.attack_timer, 0);
    EXPECT_TRUE(match.versus);
}

// Key r sends the cursor to the outermost corner of the side's own board and b brings it home.
// Player 2's squares are player 1's turned: (50, 100) becomes (750, 600).
TEST_F(Versus, EachSidesKeysFindItsOwnHomeTurnedHalfATurn) {
    const struct {
        game_turn side;
        int home_x, home_y, r_x, r_y;
    } cases[] = {{game_turn::player_1, 100, 150, 50, 100},
                 {game_turn::player_2, 700, 550, 750, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.side));
        give_turn_to(c.side);
        EXPECT_EQ(match.cursor.x, c.home_x);
        EXPECT_EQ(match.cursor.y, c.home_y);
        handle_battle_key(key::r);
        EXPECT_EQ(match.cursor.x, c.r_x);
        EXPECT_EQ(match.cursor.y, c.r_y);
        handle_battle_key(key::b);
        EXPECT_EQ(match.cursor.x, c.home_x);
        EXPECT_EQ(match.cursor.y, c.home_y);
    }
}

// One z after another walks the attack through its steps: the first takes the attack tool, the
// second picks the launcher under the cursor and moves the cursor to the enemy board, the third
// sets the target and brings the cursor home.
TEST_F(Versus, PlayerTwoAttacksPlayerOneAsPlayerOneAttacksTheComputer) {
    give_turn_to(game_turn::player_2);
    match.tool_index = 6;  // attack
    handle_battle_key(key::z);
    EXPECT_EQ(match.flow.mode, game_mode::attack);
    handle_battle_key(key::z);  // the double missile site at home
    EXPECT_EQ(match.flow.mode, game_mode::attacking);
    EXPECT_EQ(match.missile.original_x, 700);
    EXPECT_EQ(match.missile.original_y, 550);
    EXPECT_EQ(match.missile.damage, 40);
    EXPECT_EQ(match.cursor.x, 250);  // (550, 450) turned: player 1's lower right inner tile
    EXPECT_EQ(match.cursor.y, 250);
    handle_battle_key(key::z);
    EXPECT_EQ(match.missile.target_x, 250);
    EXPECT_EQ(match.missile.target_y, 250);
    EXPECT_EQ(match.missile.side, missile_side::player_2);  // flies mirrored, as the computer's
    EXPECT_EQ(match.player_2.funds, 150 - 8);
    EXPECT_EQ(match.player_1.funds, 150);
    EXPECT_EQ(match.cursor.x, 700);
    EXPECT_EQ(match.cursor.y, 550);

    // Player 2's tools build on its own board and charge its own funds.
    handle_battle_key(key::b);
    match.tool_index = 1;  // radar
    // Row 1, column 2 of player 2's board, a land tile in the standard layout, so the radar can be
    // built there. Its cost of 50 leaves 92 of the 142.
    match.cursor = {.x = 600, .y = 450};
    handle_battle_key(key::z);
    EXPECT_EQ(find_tile(match.player_2.map, 600, 450)->kind, tile_kind::radar);
    EXPECT_EQ(match.player_2.funds, 142 - 50);
    EXPECT_EQ(match.player_1.funds, 150);
}

// input_side::on_turn stands for whoever has the turn, so it acts in both of its rows; a key that
// names a side counts only while that side has the turn.
TEST_F(Versus, OnlyTheSideWhoseTurnItIsActs) {
    const struct {
        game_turn turn;
        input_side from;
        bool acts;
    } cases[] = {
        {game_turn::player_1, input_side::on_turn, true},
        {game_turn::player_1, input_side::player_1, true},
        {game_turn::player_1, input_side::player_2, false},
        {game_turn::player_2, input_side::on_turn, true},
        {game_turn::player_2, input_side::player_2, true},
        {game_turn::player_2, input_side::player_1, false},
    };
    for (const auto& c : cases) {
        give_turn_to(c.turn);
        const int x = match.cursor.x;
        // Both keys come in one frame. If they act, Return changes the turn; if they are ignored,
        // neither the cursor nor the turn may move, which is why the check joins the two with
        // "or".
        fake.press(key::right, c.from);
        fake.press(key::enter, c.from);
        battle_frame();
        EXPECT_EQ(match.cursor.x != x || match.flow.turn != c.turn, c.acts)
            << name(c.turn) << " from " << static_cast<int>(c.from);
    }
}

TEST_F(Versus, ReturnAndTheAttackClockHandTheTurnOverAndKeyOneDoesNothing) {
    for (game_turn side : sides) {
        SCOPED_TRACE(name(side));
        give_turn_to(side);
        handle_battle_key(key::one);
        EXPECT_EQ(match.flow.turn, side);
        handle_battle_key(key::enter);
        EXPECT_EQ(match.flow.turn, other_side(side));

        give_turn_to(side);
        // Two short of the limit: the first frame brings the clock to attack_limit - 1 and the
        // turn stays; the second reaches the limit, passes the turn and sets the clock to 0.
        match.attack_timer = attack_limit - 2;
        run_frames(1);
        EXPECT_EQ(match.flow.turn, side);
        run_frames(1);
        EXPECT_EQ(match.flow.turn, other_side(side));
        EXPECT_EQ(match.attack_timer, 0);
        const board_point home = for_side(other_side(side), 100, 150);
        EXPECT_EQ(match.cursor.x, home.x);
        EXPECT_EQ(match.cursor.y, home.y);
    }
}

// The side that takes the turn has the whole attack clock, however much of it the other used:
// 5400 building frames, the frame of the hand-over the first of them.
TEST_F(Versus, ReturnLeavesTheOtherSideTheWholeAttackClock) {
    run_frames(2000);
    ASSERT_EQ(match.flow.turn, game_turn::player_1);
    ASSERT_EQ(match.attack_timer, 2000);
    fake.press(key::enter);
    run_frames(1);
    ASSERT_EQ(match.flow.turn, game_turn::player_2);
    // The key is handled before the frame counts: Return sets the clock to 0 and the same frame
    // makes it 1. When the clock itself ends the turn, it is left at 0.
    EXPECT_EQ(match.attack_timer, 1);
    // 1 + (5400 - 2) is 5399, one short of the limit; the single frame after it makes 5400 and
    // passes the turn.
    run_frames(attack_limit - 2);
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    run_frames(1);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
}

// Every trigger that hands the turn over starts the clock afresh; keeping the turn does not.
TEST_F(Versus, EveryHandOverStartsTheAttackClockAfresh) {
    const struct {
        const char* trigger;
        int draw;  // the blast's draw: above 2 the turn passes
        bool passes;
    } cases[] = {{"Return", -1, true}, {"blast, draw 3", 3, true}, {"blast, draw 2", 2, false}};
    for (game_turn side : sides) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name(side)) + ", " + c.trigger);
            give_turn_to(side);
            match.attack_timer = 3000;
            if (c.draw < 0) {
                handle_battle_key(key::enter);
            } else {
                // Puts a missile at the last step of its blast without flying it: risen 100 from
                // when_hit_y and far from the target, so this one missile_move ends the blast and
                // makes the draw.
                match.flow.mode = game_mode::attack_launch;
                match.missile.phase = missile_phase::blast;
                match.missile.target_x = 600;
                match.missile.target_y = 500;
                match.missile.current_x = 200;
                match.missile.current_y = 100;
                match.missile.when_hit_y = 200;  // risen its full height
                random.then(c.draw);
                combat_events events;
                missile_move(match.player_1.map, events);
            }
            EXPECT_EQ(match.flow.turn, c.passes ? other_side(side) : side);
            // A draw of 2 keeps the turn, and with it the 3000 already used.
            EXPECT_EQ(match.attack_timer, c.passes ? 0 : 3000);
        }
    }
}

// The computer's clock keeps the rules' count: Return and key 1 leave it where it stood.
TEST_F(Versus, TheOnePlayerGameKeepsTheRulesClock) {
    match.versus = false;
    match.attack_timer = 3000;
    handle_battle_key(key::enter);
    ASSERT_EQ(match.flow.turn, game_turn::player_2);
    handle_battle_key(key::one);
    ASSERT_EQ(match.flow.turn, game_turn::player_1);
    EXPECT_EQ(match.attack_timer, 3000);
}

// After two presses of z a launcher is chosen but no target is set. Left as it was, that choice
// would pass to the other side along with the mode, so Return must put the mode and the cursor
// back to building.
TEST_F(Versus, HandingOverDropsALauncherBeingChosen) {
    match.tool_index = 6;
    handle_battle_key(key::z);
    handle_battle_key(key::z);
    ASSERT_EQ(match.flow.mode, game_mode::attacking);
    handle_battle_key(key::enter);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.cursor.look, cursor_look::build);
    EXPECT_EQ(match.cursor.x, 700);
}

// A blast ends: the draw passes the turn in half the cases, whichever side fired.
TEST_F(Versus, AfterEitherSidesBlastTheDrawDecides) {
    for (game_turn side : sides) {
        for (int draw : {2, 3}) {
            SCOPED_TRACE(std::string(name(side)) + " draw " + std::to_string(draw));
            give_turn_to(side);
            match.flow.mode = game_mode::attack_launch;
            match.missile.phase = missile_phase::blast;
            match.missile.target_x = 600;  // far from the explosion: no arrival
            match.missile.target_y = 500;
            match.missile.current_x = 200;
            match.missile.current_y = 100;
            match.missile.when_hit_y = 200;  // risen its full height
            random.then(draw);
            combat_events events;
            missile_move(match.player_1.map, events);
            // The end of a blast takes exactly one draw, whichever side fired.
            EXPECT_EQ(random.remaining(), 0u);
            EXPECT_EQ(match.flow.mode, game_mode::build);
            EXPECT_EQ(match.flow.turn, draw > 2 ? other_side(side) : side);
        }
    }
}

// A single missile shot down: the draw may pass the turn while the small explosion rises; the
// shooter has it again when it has risen.
TEST_F(Versus, AfterEitherSidesInterceptedMissileTheShooterHasTheTurnAgain) {
    // Each missile is over the board of the side under attack: (600, 500) is on player 2's, (130,
    // 130) on player 1's, with the defending position close by.
    const struct {
        game_turn side;
        double aa_x, aa_y, missile_x, missile_y;  // an AA position that engages the missile
    } cases[] = {{game_turn::player_1, 625, 525, 600, 500},
                 {game_turn::player_2, 125, 125, 130, 130}};
    for (const auto& c : cases) {
        for (int draw : {2, 3}) {
            SCOPED_TRACE(std::string(name(c.side)) + " draw " + std::to_string(draw));
            give_turn_to(c.side);
            match.flow.mode = game_mode::attack_launch;
            match.missile.kind = warhead::single;
            show_flying(
                match.missile,
                c.side == game_turn::player_1 ? missile_side::player_1 : missile_side::player_2,
                missile_look::single);
            match.missile.target_x = 400;
            match.missile.current_x = c.missile_x;
            match.missile.current_y = c.missile_y;
            // One pixel off the missile in x and y, so the next aa_move counts as a hit. The unit
            // is a local one: the test moves it by hand and match.interceptors stays out of it.
            defence_unit unit{.original_x = c.aa_x,
                              .original_y = c.aa_y,
                              .current_x = c.missile_x + 1,
                              .current_y = c.missile_y + 1};
            random.then(draw);
            combat_events events;
            aa_move(unit, 0, events);
            EXPECT_EQ(match.missile.phase, missile_phase::shot_down);
            EXPECT_EQ(match.flow.turn, draw > 2 ? other_side(c.side) : c.side);

            // y grows downwards, so a smaller y is higher. The small explosion is put 50.5 up,
            // against 100 for the blast in the tests above.
            match.missile.current_y = match.missile.when_hit_y - 50.5;  // risen its full height
            missile_move(match.player_1.map, events);
            EXPECT_EQ(random.remaining(), 0u);
            EXPECT_EQ(match.flow.mode, game_mode::build);
            // With draw 3 this is a change back to the shooter; with draw 2 the turn never left.
            // The hit made the only draw, the end of the explosion makes none.
            EXPECT_EQ(match.flow.turn, c.side);
        }
    }
}

TEST_F(Versus, TheComputerNeverActsAndNoEnemySpeaks) {
    // Messages are allowed, so the silence checked below comes from the versus rules and not from
    // this setting.
    match.flow.disable_messages = false;
    give_turn_to(game_turn::player_2);
    match.player_2.funds = 1000;  // far above what the computer upgrades with
    const board2 before = match.player_2.map;
    // 300 frames stay well below the attack clock's limit, so player 2 keeps the turn throughout.
    run_frames(300);  // not one random draw: the scripted source would fail the test
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.missile.target_x, 0);
    EXPECT_EQ(board_picture(match.player_2.map), board_picture(before));
    EXPECT_EQ(match.player_2.funds, 1000);

    // A flight's end asks for no message: nothing plays, nothing pauses.
    match.flow.mode = game_mode::attack_launch;
    match.missile.phase = missile_phase::blast;
    match.missile.target_x = 600;
    match.missile.current_x = 200;
    match.missile.current_y = 100;
    match.missile.when_hit_y = 200;
    // The one draw the end of the blast needs. A 0 keeps the turn with player 2, and a second draw
    // would find the script empty.
    random.then(0);
    run_frames(1);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_FALSE(match.flow.paused);
    EXPECT_TRUE(fake.of_kind(media_call::kind::play_file).empty());
    EXPECT_EQ(board_picture(match.player_2.map), board_picture(before));
}

TEST_F(Versus, TheScreenShowsBothPursesAndWhoseTurnItIs) {
    match.player_2.funds = -7;
    give_turn_to(game_turn::player_2);
    run_frames(1);
    const std::vector<std::string> log = screen_log(fake);
    EXPECT_TRUE(logged(log, "'Player 1: $150' 30 255,255,255 @150,1"));
    EXPECT_TRUE(logged(log, "'Player 2: $-7' 30 255,255,255 @600,350"));
    // The large purse belongs to the side on turn: it shows player 2's -7 and not player 1's 150.
    EXPECT_TRUE(logged(log, "'$-7' 50 255,0,0 @70,607"));
    EXPECT_TRUE(logged(log, "'Player 2's turn' 25 255,255,255 @265,580"));
    EXPECT_TRUE(logged(log, "square-highlighter@700,550"));
}

TEST_F(Versus, ASideWithNoBuildingLeftLosesAndTheEndScreenNamesTheWinner) {
    const struct {
        game_turn loser;
        const char* title;
    } cases[] = {{game_turn::player_1, "Player 2 wins!"}, {game_turn::player_2, "Player 1 wins!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        match.flow.shown = screen::title;
        start_battle();
        if (c.loser == game_turn::player_1) {
            // The '#' is no building, so player 1 has lost even with it on the board.
            set_player_board("~~~~~~ ~..#.~ ~....~ ~....~ ~....~ ~~~~~~");
        } else {
            for (tile_player2& tile : match.player_2.map) {
                if (is_building(tile.kind))
                    tile.kind = tile_kind::land;
            }
        }
        match.player_1.funds = 10;
        match.player_2.funds = 20;
        run_frames(1);
        EXPECT_EQ(match.flow.shown, screen::versus_over);
        EXPECT_EQ(match.winner, other_side(c.loser));
        // The tally: twice the funds and twice the seven buildings of the side left standing.
        EXPECT_EQ(match.player_1.score, c.loser == game_turn::player_1 ? 20 : 20 + 14);
        // Player 1 left standing has 2 x 10 + 2 x 7 = 34, player 2 has 2 x 20 + 2 x 7 = 54. A
        // loser has no buildings to count and gets 20 or 40.
        EXPECT_EQ(match.player_2.score, c.loser == game_turn::player_2 ? 40 : 40 + 14);

        fake.clear();
        run_frame();
        const std::vector<std::string> log = screen_log(fake);
        const std::string scores = c.loser == game_turn::player_1
                                       ? "Player 1's Score: 20    Player 2's Score: 54"
                                       : "Player 1's Score: 34    Player 2's Score: 40";
        // Looks at the quoted words only, not at size, colour or place; the closing quote keeps a
        // longer text from matching.
        const auto text_line = [&log](const std::string& words) {
            return std::any_of(log.begin(), log.end(), [&words](const std::string& line) {
                return line.starts_with("'" + words + "'");
            });
        };
        EXPECT_TRUE(text_line(c.title));
        EXPECT_TRUE(text_line(scores));
        EXPECT_TRUE(text_line("Back to Menu!"));

        fake.press(key::enter);
        run_frame();
        EXPECT_EQ(match.flow.shown, screen::title);
    }
}

TEST_F(Versus, QLeavesTheMatchForTheTitleWithoutDrawingABoard) {
    give_turn_to(game_turn::player_2);
    match.player_2.map[14].kind = tile_kind::ruin;
    handle_battle_key(key::q);  // no random draw: the scripted source would fail the test
    EXPECT_EQ(match.flow.shown, screen::title);
    // The marked tile survives the way out: q leaves the board alone, and the next start_battle
    // lays it out again.
    EXPECT_EQ(match.player_2.map[14].kind, tile_kind::ruin);
    EXPECT_TRUE(match.versus);
    start_battle();  // "Declare War!"
    EXPECT_EQ(match.player_2.map[14].kind, tile_kind::land);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
}

// Two people mashing every key on every side, match after match: the boards keep their
// shape, the computer never stirs, and nothing breaks.
TEST_F(Versus, AKeyStormFromBothSidesKeepsTheMatchWhole) {
    // A fixed seed makes the storm the same in each run, so a failure can be repeated.
    std::mt19937 engine(28);
    for (int i = 0; i < 400000; ++i) {
        random.then(static_cast<int>(engine() % 5) + 1);  // within every range the rules draw
    }
    const key keys[] = {key::left,  key::right,  key::up,    key::down, key::r,
                        key::q,     key::period, key::comma, key::z,    key::escape,
                        key::enter, key::one,    key::b,     key::p,    key::other};
    const input_side from[] = {input_side::on_turn, input_side::player_1, input_side::player_2};
    for (int frame = 0; frame < 40000; ++frame) {
        // Mostly arrows and z, now and then anything; q seldom, so matches run long.
        const key common[] = {key::left, key::right, key::up, key::down, key::z, key::period};
        // The numbers 15 and 6 are the lengths of the two lists and have to change with them.
        const key k = engine() % 4 == 0 ? keys[engine() % 15] : common[engine() % 6];
        // q comes up about once in 60 frames (1/4 x 1/15) and is let through once in 50 of those,
        // some 13 times in 40000 frames. A q held back means a frame without a new key.
        if (k != key::q || engine() % 50 == 0) {
            fake.press(k, from[engine() % 3]);
        }
        fake.clear();
        // run_frame rather than battle_frame, so that the storm goes on through the title and the
        // end screen. Its result is not looked at: a quit chosen there does not end the loop.
        run_frame();
        ASSERT_TRUE(match.versus);
        ASSERT_EQ(match.player_1.map.size(), 36u);
        ASSERT_EQ(match.player_2.map.size(), 36u);
        for (int i = 0; i < 36; ++i) {
            // The first and last rows and the first and last columns of the 6 x 6 board, 20 tiles.
            // The checks compare both ways, so an inner tile that became water fails as well.
            const bool ring = i < 6 || i >= 30 || i % 6 == 0 || i % 6 == 5;
            ASSERT_EQ(match.player_1.map[static_cast<std::size_t>(i)].kind == tile_kind::water,
                      ring);
            ASSERT_EQ(match.player_2.map[static_cast<std::size_t>(i)].kind == tile_kind::water,
                      ring);
        }
        ASSERT_GE(match.tool_index, 0);
        ASSERT_LT(match.tool_index, 8);
        ASSERT_FALSE(match.flow.is_enemy_message);
    }
    EXPECT_GT(random.draws().size(), 0u) << "no missile ever flew";
}

TEST_F(Versus, OnePlayerKeysAreUntouched) {
    match.versus = false;
    match.flow.turn = game_turn::player_2;
    handle_battle_key(key::one);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    handle_battle_key(key::enter);
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    handle_battle_key(key::enter);  // Return hands to the computer, never back
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    handle_battle_key(key::r, input_side::player_2);  // the keys act for player 1 on any turn
    // With versus off the side named with the key is ignored: r goes to player 1's corner, not to
    // (750, 600).
    EXPECT_EQ(match.cursor.x, 50);
    EXPECT_EQ(match.cursor.y, 100);
}

}  // namespace
}  // namespace korvanth::tests
