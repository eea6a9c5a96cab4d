// The computer's boards: 16 draws in row-major order, the water ring, the table by round.
#include <gtest/gtest.h>

#include "board/computer_board.h"
#include "board/tallies.h"
#include "records/match_state.h"
#include "shell/catalogue.h"
#include "support/game_fixture.h"

namespace korvanth {
namespace {

using ComputerBoard = tests::game_fixture;

constexpr tile_kind green = tile_kind::land, a = tile_kind::aa_site,
                    a_upgraded = tile_kind::upgraded_aa_site, r = tile_kind::radar,
                    m = tile_kind::missile_site, m_upgraded = tile_kind::double_missile_site;
// The expected tables, indexed by the drawn value: 13 entries here, so draws run from 0 to 12, and
// 16 in the hard table, so 0 to 15. Order and length both matter, as a moved entry changes what a
// given draw builds.
const tile_kind easy_codes[] = {green, a, m, r, a, green, m, r, a, green, a, green, m};
const tile_kind hard_codes[] = {green, a,          m, r,     a, m_upgraded, green, a,
                                r,     a_upgraded, a, green, a, green,      r,     m};

// True for the 4 by 4 middle of the 6 by 6 board, counted row by row. Index 7 is row 1, column 1
// and inside; index 11 is row 1, column 5 and in the water ring.
bool inner(int index) {
    const int row = index / 6, column = index % 6;
    return row > 0 && row < 5 && column > 0 && column < 5;
}

TEST_F(ComputerBoard, SixteenDrawsInRowMajorOrderInsideAWaterRing) {
    for (int i = 0; i < 16; ++i) {
        // Queues 0 to 12, then 0, 1 and 2, since the easy table ends at 12.
        random.then(i % 13);
    }
    make_player_2_map();
    EXPECT_EQ(random.remaining(), 0u);
    ASSERT_EQ(random.draws().size(), 16u);
    ASSERT_EQ(match.player_2.map.size(), 36u);
    // Moves on at inner squares only, so that the n-th of them is matched with the n-th draw; a
    // different fill order would show up as wrong kinds.
    int draw = 0;
    for (int i = 0; i < 36; ++i) {
        const tile_player2& tile = match.player_2.map[i];
        EXPECT_EQ(tile.x, 500 + 50 * (i % 6));
        EXPECT_EQ(tile.y, 400 + 50 * (i / 6));
        if (inner(i)) {
            EXPECT_EQ(random.draws()[draw].high, 12) << "the easy table at round 0";
            const tile_kind expected = easy_codes[draw % 13];
            EXPECT_EQ(tile.kind, expected) << i;
            EXPECT_EQ(tile.hit_points, expected == tile_kind::land ? 0 : 20);
            ++draw;
        } else {
            EXPECT_EQ(tile.kind, tile_kind::water) << i;
            EXPECT_EQ(tile.hit_points, 0);
        }
    }
}

// Rounds 3 and 4 are the two sides of the switch, and 7 shows that the hard table stays.
// make_map_square takes one draw and keeps the position it is given, so each table value can be
// tried on its own.
TEST_F(ComputerBoard, TheHardTableStartsAboveRoundThree) {
    struct table_case {
        int round;
        int high;
        const tile_kind* codes;
    };
    const table_case cases[] = {{3, 12, easy_codes}, {4, 15, hard_codes}, {7, 15, hard_codes}};
    for (const table_case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.round));
        match.flow.round = c.round;
        for (int value = 0; value <= c.high; ++value) {
            random.then(value);
            const tile_player2 square = make_map_square(650, 500);
            EXPECT_EQ(random.draws().back().low, 0);
            EXPECT_EQ(random.draws().back().high, c.high);
            EXPECT_EQ(square.kind, c.codes[value]);
            EXPECT_EQ(square.x, 650);
            EXPECT_EQ(square.y, 500);
        }
    }
}

TEST_F(ComputerBoard, RegeneratingRedrawsTheInnerSquaresWithTheCurrentRound) {
    for (int i = 0; i < 36; ++i) {
        if (inner(i)) {
            match.player_2.map[i].hit(20);  // beaten: ruins inside
        } else {
            match.player_2.map[i].hit_points =
                7;  // marks the ring, to see it kept rather than made anew
        }
    }
    match.flow.round = 4;
    for (int i = 0; i < 16; ++i) {
        // In the easy table 5 is plain land, so the double missile sites expected below also prove
        // that the round set above chose the table.
        random.then(5);  // "m_upgraded" in the hard table
    }
    regenerate_player_2_map();
    EXPECT_EQ(random.remaining(), 0u);
    ASSERT_EQ(match.player_2.map.size(), 36u);
    for (int i = 0; i < 36; ++i) {
        const tile_player2& tile = match.player_2.map[i];
        EXPECT_EQ(tile.kind, inner(i) ? tile_kind::double_missile_site : tile_kind::water) << i;
        // Inside, 20 is a new building at full strength; on the ring the 7 must survive, where a
        // board made anew would have 0.
        EXPECT_EQ(tile.hit_points, inner(i) ? 20 : 7) << i;
        EXPECT_EQ(tile.x, 500 + 50 * (i % 6));
        EXPECT_EQ(tile.y, 400 + 50 * (i / 6));
    }
}

TEST_F(ComputerBoard, AFreshBoardIsWaterRingAndLandOrBuildingsOnly) {
    struct table_case {
        int round;
        int entries;
    };
    // The 16 draws give the 13 easy entries once and the first three of them again, and the 16
    // hard entries once each.
    for (const table_case c : {table_case{0, 13}, table_case{5, 16}}) {
        SCOPED_TRACE("round " + std::to_string(c.round));
        match.flow.round = c.round;
        for (int i = 0; i < 16; ++i) {
            random.then(i % c.entries);  // every entry of the table at least once
        }
        make_player_2_map();
        EXPECT_EQ(random.remaining(), 0u);
        for (int i = 0; i < 36; ++i) {
            const tile_player2& tile = match.player_2.map[i];
            SCOPED_TRACE(i);
            if (!inner(i)) {
                EXPECT_EQ(tile.kind, tile_kind::water);
            } else if (tile.kind == tile_kind::land) {
                EXPECT_EQ(tile.hit_points, 0);
            } else {
                EXPECT_TRUE(is_building(tile.kind));
                EXPECT_EQ(tile.hit_points, 20);
            }
        }
    }
}

}  // namespace
}  // namespace korvanth
