// Player 1's three layouts, cell by cell where it matters.
#include <gtest/gtest.h>

#include "board/layouts.h"
#include "board/tallies.h"
#include "records/match_state.h"
#include "shell/catalogue.h"
#include "support/board_alphabet.h"
#include "support/game_fixture.h"

namespace korvanth {
namespace {

using Layouts = tests::game_fixture;

// Gathers the positions of the tiles that have the given flag set, in the map's own order, row by
// row. Whole vectors are compared, so the expected lists must keep that order too: (100, 150)
// before (250, 250).
std::vector<std::pair<int, int>> with_flag(const board1& map, bool tile_player1::*flag) {
    std::vector<std::pair<int, int>> found;
    for (const tile_player1& tile : map) {
        if (tile.*flag) {
            found.emplace_back(tile.x, tile.y);
        }
    }
    return found;
}

TEST_F(Layouts, EachRoundGetsItsLayoutWithItsFlagsAndIncome) {
    // Character i of a picture is the tile at x = 50 + 50 * (i % 6), y = 50 + 50 * (i / 6); the M
    // at index 13 is therefore (100, 150).
    const std::string standard =
        "~~~~~~"
        "~Ar..~"
        "~Mr.a~"
        "~....~"
        "~.a.A~"
        "~~~~~~";
    const std::string second =
        "~~~~~~"
        "~ar..~"
        "~Mr..~"
        "~....~"
        "~.aMA~"
        "~~~~~~";
    const std::string late =
        "~~~~~~"
        "~a...~"
        "~M...~"
        "~...r~"
        "~..rA~"
        "~~~~~~";
    using cells = std::vector<std::pair<int, int>>;
    struct round_case {
        int round;
        std::string cells_expected;
        cells upgraded;
        cells launchers;
        int income;
    };
    // The flags are listed apart from the pictures because the letters don't give them away: the
    // standard layout draws an A at (100, 100) and at (250, 250), and only the second is flagged
    // as upgraded. Round 3 returns to the standard layout, and 9 shows that the late one stays.
    const round_case cases[] = {
        {0, standard, {{250, 250}}, {{100, 150}}, 10},
        {1, second, {{250, 250}}, {{100, 150}, {200, 250}}, 10},
        {2, second, {{250, 250}}, {{100, 150}, {200, 250}}, 10},
        {3, standard, {{250, 250}}, {{100, 150}}, 10},
        {4, late, {{100, 150}, {250, 250}}, {{100, 150}}, 7},
        {9, late, {{100, 150}, {250, 250}}, {{100, 150}}, 7},
    };
    for (const round_case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.round));
        match.flow.round = c.round;
        make_player_1_map();
        ASSERT_EQ(match.player_1.map.size(), 36u);
        EXPECT_EQ(tests::board_picture(match.player_1.map), c.cells_expected);
        EXPECT_EQ(with_flag(match.player_1.map, &tile_player1::upgraded), c.upgraded);
        EXPECT_EQ(with_flag(match.player_1.map, &tile_player1::launcher), c.launchers);
        EXPECT_EQ(make_funds(match.player_1.map), c.income);
        for (int i = 0; i < 36; ++i) {
            const tile_player1& tile = match.player_1.map[i];
            EXPECT_EQ(tile.x, 50 + 50 * (i % 6));
            EXPECT_EQ(tile.y, 50 + 50 * (i / 6));
        }
    }
}

TEST_F(Layouts, HitPointsFollowTheCodeExceptTheLateLayoutsSturdyLand) {
    match.flow.round = 4;
    make_player_1_map();
    for (const tile_player1& tile : match.player_1.map) {
        // This is row 3, column 3, a land tile in the late picture that carries 20 hit points as a
        // building does.
        const bool sturdy = tile.x == 200 && tile.y == 200;
        const int expected = sturdy || is_building(tile.kind) ? 20 : 0;
        EXPECT_EQ(tile.hit_points, expected) << tile.x << "," << tile.y;
    }
    tile_player1& sturdy = *find_tile(match.player_1.map, 200, 200);
    // A hit of 0 must leave the land whole; the 20 that follows uses up its points and ruins it.
    sturdy.hit(0);
    EXPECT_EQ(sturdy.kind, tile_kind::land);
    sturdy.hit(20);
    EXPECT_EQ(sturdy.kind, tile_kind::ruin);
}

TEST_F(Layouts, ARebuiltBoardIsFresh) {
    make_player_1_map();
    for (tile_player1& tile : match.player_1.map) {
        // 40 is twice a building's 20 hit points, so the second build has real damage to undo, on
        // buildings and land alike.
        tile.hit(40);
    }
    make_player_1_map();
    EXPECT_EQ(find_tile(match.player_1.map, 250, 250)->kind, tile_kind::upgraded_aa_site);
    EXPECT_TRUE(find_tile(match.player_1.map, 250, 250)->upgraded);
    EXPECT_EQ(find_tile(match.player_1.map, 200, 200)->kind, tile_kind::land);
}

}  // namespace
}  // namespace korvanth
