// Victory, income and the end-of-match tally.
#include <gtest/gtest.h>

#include "board/tallies.h"
#include "records/match_state.h"
#include "support/game_fixture.h"

namespace korvanth {
namespace {

using Tallies = tests::game_fixture;

// Victory asks only whether a building stands, while income weighs the tiles: a ruin costs 1, so a
// board of 16 ruins is beaten and yields -16.
TEST_F(Tallies, ABoardIsBeatenWhenNoBuildingStands) {
    struct won_case {
        std::string board;
        bool won;
        int income;
    };
    // The fourth board shows the sum: three a at 1 each, A at 2 and two ruins at -1 make 3.
    const won_case cases[] = {
        {"~~~~~~"
         "~....~"
         "~....~"
         "~....~"
         "~....~"
         "~~~~~~",
         true, 0},
        {"~~~~~~"
         "~....~"
         "~..r.~"
         "~....~"
         "~....~"
         "~~~~~~",
         false, 1},
        {"~~~~~~"
         "~####~"
         "~####~"
         "~####~"
         "~####~"
         "~~~~~~",
         true, -16},
        {"~~~~~~"
         "~aaa.~"
         "~A#..~"
         "~#...~"
         "~....~"
         "~~~~~~",
         false, 3},
        {"~~~~~~"
         "~M...~"
         "~....~"
         "~....~"
         "~....~"
         "~~~~~~",
         false, 2},
    };
    for (const won_case& c : cases) {
        SCOPED_TRACE(c.board);
        // The same string goes on both boards because their tile types differ, and each rule must
        // answer alike for either.
        set_computer_board(c.board);
        set_player_board(c.board);
        EXPECT_EQ(holds_no_building(match.player_2.map), c.won);
        EXPECT_EQ(holds_no_building(match.player_1.map), c.won);
        EXPECT_EQ(make_funds(match.player_2.map), c.income);
        EXPECT_EQ(make_funds(match.player_1.map), c.income);
    }
}

TEST_F(Tallies, TheTallyAddsTwiceTheFundsAndTwiceTheBuildings) {
    set_player_board(
        "~~~~~~"
        "~....~"
        "~....~"
        "~....~"
        "~....~"
        "~~~~~~");
    // Five buildings: the capital A counts once here, though it brings 2 in make_funds. So the
    // score becomes 3 + 2 x 30 + 2 x 5 = 73.
    set_computer_board(
        "~~~~~~"
        "~aar.~"
        "~m...~"
        "~A...~"
        "~....~"
        "~~~~~~");
    match.player_1.score = 7;
    match.player_1.funds = 120;
    match.player_2.score = 3;
    match.player_2.funds = 30;
    get_full_score();
    EXPECT_EQ(match.player_1.score, 7 + 240);
    EXPECT_EQ(match.player_2.score, 3 + 70);
    EXPECT_EQ(match.player_1.funds, 120);  // read, not spent
    EXPECT_EQ(match.player_2.funds, 30);

    set_player_board(
        "~~~~~~"
        "~a...~"
        "~....~"
        "~..r.~"
        "~....~"
        "~~~~~~");
    // get_full_score adds to the score it finds, so a second call tallies again; the reset keeps
    // the first result out. A debt is doubled too: 2 x -10 + 2 x 2 = -16.
    match.player_1.score = 0;
    match.player_1.funds = -10;
    get_full_score();
    EXPECT_EQ(match.player_1.score, -16);
}

}  // namespace
}  // namespace korvanth
