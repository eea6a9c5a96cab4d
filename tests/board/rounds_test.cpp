// The rounds: into battle, resignation, the next round's funds, and the end tests of a battle.
#include "board/rounds.h"

#include <gtest/gtest.h>

#include "board/layouts.h"
#include "records/match_state.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// Checks the steps between rounds through the shared `match` record: a test sets fields, calls a
// round function and reads the record back. loss_test and win_test only answer; lose_battle and
// win_battle tally the scores and change the screen, and a win also draws the computer's next
// board and raises the round. start_battle then lays player 1's board for the round that stands.
// The fixture puts this five-building board on both sides, and scripted random draws make a new
// computer board predictable.
const std::string some_buildings = "~~~~~~ ~a.m.~ ~.r..~ ~..#.~ ~M..A~ ~~~~~~";
// The # is a ruin, so a board counts as being without buildings although something lies on it.
const std::string no_buildings = "~~~~~~ ~....~ ~....~ ~..#.~ ~....~ ~~~~~~";

// The two boards hold different tile types, so a template reads both. Comparing kinds alone leaves
// positions, hit points and flags out.
template <class Tile>
std::vector<tile_kind> kinds_of(const std::vector<Tile>& map) {
    std::vector<tile_kind> kinds;
    for (const Tile& tile : map) kinds.push_back(tile.kind);
    return kinds;
}

// Player 1's layout for a round, as make_player_1_map lays it.
std::vector<tile_kind> layout_of_round(int round) {
    // make_player_1_map works on the global match, so the round and the map are borrowed and put
    // back. A caller may therefore use this in the same EXPECT_EQ that reads the live map,
    // whichever argument is evaluated first.
    const int kept_round = match.flow.round;
    const board1 kept_map = match.player_1.map;
    match.flow.round = round;
    make_player_1_map();
    const std::vector<tile_kind> kinds = kinds_of(match.player_1.map);
    match.flow.round = kept_round;
    match.player_1.map = kept_map;
    return kinds;
}

class Rounds : public game_fixture {
  protected:
    Rounds() {
        set_player_board(some_buildings);
        set_computer_board(some_buildings);
    }
};

// The screen being left decides the payment: both level-beaten screens replace the funds and clear
// the scores, the other two keep them.
struct start_case {
    const char* name;
    screen left;
    int funds_after;  // of player 1
    bool scores_cleared;
};

TEST_F(Rounds, StartBattleLaysTheRoundsLayoutAndPaysAfterABeatenLevelOnly) {
    // clang-format off
    const start_case cases[] = {
        {"Declare War!", screen::title, -20, false},
        {"Get More Troops!", screen::game_over, -20, false},
        {"Move Troops Forward!", screen::level_beaten, 200, true},  // 150 + 101 / 2, to even
        {"Move Troops Forward! after a loss in the same frame", screen::level_beaten_and_lost, 200, true},
    };
    // clang-format on
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.name);
        match.flow.shown = c.left;
        match.flow.round = 2;
        match.flow.turn = game_turn::player_2;
        match.flow.mode = game_mode::attack_launch;
        // A debt shows which rule ran: it stays -20, or after a beaten level is replaced by 200.
        // Adding the payment to it would give 180.
        match.player_1.funds = -20;
        match.player_2.funds = 33;
        // Half of 101 is 50.5, so the payment meets the rounding rule. The funds must be worked
        // out before this score is cleared, or they would come to 150.
        match.player_1.score = 101;
        match.player_2.score = 7;
        // Taken before the call, because start_battle must leave the computer's board alone;
        // win_battle and restart_game are what draw a new one.
        const std::vector<tile_kind> computer_before = kinds_of(match.player_2.map);

        start_battle();

        EXPECT_EQ(match.flow.shown, screen::battle);
        EXPECT_EQ(match.flow.turn, game_turn::player_1);
        EXPECT_EQ(match.flow.mode, game_mode::attack_launch);  // the mode is left as it was
        EXPECT_EQ(match.flow.round, 2);
        EXPECT_EQ(kinds_of(match.player_1.map), layout_of_round(2));
        EXPECT_EQ(kinds_of(match.player_2.map), computer_before);
        EXPECT_EQ(match.player_1.funds, c.funds_after);
        EXPECT_EQ(match.player_2.funds, 33);
        EXPECT_EQ(match.player_1.score, c.scores_cleared ? 0 : 101);
        EXPECT_EQ(match.player_2.score, c.scores_cleared ? 0 : 7);
    }
}

TEST_F(Rounds, RestartStartsTheMatchOverButTheIndicesAndThePause) {
    match.flow.shown = screen::battle;
    match.flow.round = 3;
    match.flow.time = 40;
    match.flow.paused = true;
    match.player_1.funds = 7;
    match.player_2.funds = 90;
    match.player_1.score = match.player_2.score = 30;
    match.tool_index = 5;
    match.menu_index = 1;
    random.fall_back_to(1);  // the new computer's board: AA sites

    restart_game();

    EXPECT_EQ(match.flow.shown, screen::title);
    EXPECT_EQ(match.player_1.funds, first_funds_player_1);
    EXPECT_EQ(match.player_2.funds, first_funds_player_2);
    EXPECT_EQ(match.player_1.score, 0);
    EXPECT_EQ(match.player_2.score, 0);
    EXPECT_EQ(match.flow.time, 0);
    EXPECT_EQ(match.flow.round, 0);
    EXPECT_EQ(kinds_of(match.player_1.map), layout_of_round(0));
    // Index 8 is an inner tile that some_buildings leaves as land, so an AA site here comes from
    // the new drawing. Index 7 already holds one and would prove nothing.
    EXPECT_EQ(kinds_of(match.player_2.map)[8], tile_kind::aa_site);
    // One draw for each of the 4 x 4 inner tiles; the border water takes none.
    EXPECT_EQ(random.draws().size(), 16u);
    EXPECT_TRUE(match.flow.paused);  // the next battle starts paused
    EXPECT_EQ(match.tool_index, 5);
    EXPECT_EQ(match.menu_index, 1);
}

TEST_F(Rounds, FundsForTheNextRoundRoundHalvesToEven) {
    // The sum 150 + score / 2 is rounded to its even neighbour: 101 gives 200.5 and so 200, 103
    // gives 201.5 and so 202, -301 gives -0.5 and so 0. There is no floor, so -400 leaves -50.
    const std::vector<std::pair<int, int>> cases = {
        {101, 200}, {103, 202}, {-3, 148}, {100, 200}, {0, 150},    {1, 150},
        {3, 152},   {-1, 150},  {-301, 0}, {-303, -2}, {-400, -50},
    };
    for (const auto& [score, funds] : cases) {
        EXPECT_EQ(funds_for_next_round(score), funds) << "score " << score;
    }
}

struct end_test_case {
    game_mode mode;
    bool player_1_empty, player_2_empty;
    bool lost, won;
};

// The tests only answer: the screen, the time and the scores are the end's to change.
TEST_F(Rounds, TheEndTestsAskForABoardWithoutBuildingsInBuildModeAndChangeNothing) {
    // Outside build mode both tests answer no, even with two empty boards. In build mode they are
    // independent, so one frame can be lost and won at once.
    const end_test_case cases[] = {
        {game_mode::build, false, false, false, false},
        {game_mode::build, true, false, true, false},
        {game_mode::build, false, true, false, true},
        {game_mode::build, true, true, true, true},
        {game_mode::attack, true, true, false, false},
        {game_mode::attacking, true, true, false, false},
        {game_mode::attack_launch, true, true, false, false},
    };
    for (const end_test_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(std::to_string(c.player_1_empty) + std::to_string(c.player_2_empty));
        set_player_board(c.player_1_empty ? no_buildings : some_buildings);
        set_computer_board(c.player_2_empty ? no_buildings : some_buildings);
        match.flow.mode = c.mode;
        match.flow.shown = screen::battle;
        // Neither the time nor the score is zero, so a test that reset them would show.
        match.flow.time = 9;
        match.player_1.score = 4;
        EXPECT_EQ(loss_test(), c.lost);
        EXPECT_EQ(win_test(), c.won);
        EXPECT_EQ(match.flow.shown, screen::battle);
        EXPECT_EQ(match.flow.time, 9);
        EXPECT_EQ(match.player_1.score, 4);
    }
}

TEST_F(Rounds, ALostBattleTalliesAndShowsTheGameOverScreen) {
    match.flow.shown = screen::battle;
    match.flow.time = 9;
    match.flow.round = 2;
    match.player_1.funds = 120;  // 5 buildings
    match.player_1.score = 3;
    match.player_2.funds = 30;  // 5 buildings
    // The tally adds to the score already held: 3 + 2 x 120 + 2 x 5 = 253. The round stays at 2,
    // so the same layout is due again.
    lose_battle();
    EXPECT_EQ(match.flow.shown, screen::game_over);
    EXPECT_EQ(match.flow.time, 0);
    EXPECT_EQ(match.flow.round, 2);
    EXPECT_EQ(match.player_1.score, 3 + 240 + 10);
    EXPECT_EQ(match.player_2.score, 60 + 10);
}

TEST_F(Rounds, AWonBattleTalliesDrawsANewBoardAndGoesUpARound) {
    // win_battle reads the screen it finds: game_over, left by lose_battle, turns into
    // level_beaten_and_lost. A loss in the same frame must therefore be handled before the win.
    for (const screen before : {screen::battle, screen::game_over}) {
        SCOPED_TRACE(before == screen::battle ? "won" : "lost and won in one frame");
        set_computer_board(no_buildings);
        match.flow.shown = before;
        match.flow.time = 9;
        match.flow.round = 3;  // the new board still comes from the easy table
        match.player_1.score = match.player_2.score = 0;
        match.player_1.funds = 100;  // 5 buildings
        match.player_2.funds = -5;
        // Clears the log of the first pass, or the second would count 32 draws.
        random.forget_draws();
        random.fall_back_to(1);
        win_battle();
        EXPECT_EQ(match.flow.shown,
                  before == screen::battle ? screen::level_beaten : screen::level_beaten_and_lost);
        EXPECT_EQ(match.flow.time, 0);
        EXPECT_EQ(match.flow.round, 4);
        EXPECT_EQ(match.player_1.score, 200 + 10);
        // Twice -5 and no buildings. The tally must come before the new board is drawn: its 16 AA
        // sites would add 32 and give 22.
        EXPECT_EQ(match.player_2.score, -10);
        EXPECT_EQ(random.draws().size(), 16u);
        EXPECT_EQ(random.draws().front().high, 12);  // drawn from the easy table
        // Index 7 was land on no_buildings, so an AA site here shows the board was drawn anew.
        EXPECT_EQ(match.player_2.map[7].kind, tile_kind::aa_site);
    }
}

}  // namespace
}  // namespace korvanth::tests
