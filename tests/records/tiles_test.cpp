// Tiles: hit and wreck, upgrade, lookup by exact position.
#include <gtest/gtest.h>

#include "records/match_state.h"
#include "records/tiles.h"
#include "shell/catalogue.h"
#include "support/game_fixture.h"

namespace korvanth {
namespace {

using tests::game_fixture;
using Tiles = game_fixture;

using enum tile_kind;

// Checks the tile rules on single tiles and on the fixture's boards: what a hit or an upgrade
// leaves behind, which tile stands at a position, and which kinds are buildings. Hits and upgrades
// change a tile in place, so the tests make their own at (100, 100) and read its fields
// afterwards. Lookups return a pointer into the board's own list.
tile_player1 player_tile(tile_kind kind, int hit_points, bool upgraded = false,
                         bool launcher = false) {
    return {kind, 100, 100, hit_points, upgraded, launcher};
}

TEST_F(Tiles, HitsWreckAtZeroOrBelowAndClearTheFlags) {
    struct hit_case {
        tile_kind kind;
        int hit_points;
        int damage;
        bool wrecked;
        int hit_points_after;
    };
    // One rule covers every row: take off the damage, and a tile left at 0 or below is a ruin.
    // Land with 0 points therefore falls even to damage 0, while land with 20 survives it.
    const hit_case cases[] = {
        {double_missile_site, 20, 20, true, 0},  // 0 is enough
        {aa_site, 20, 40, true, -20},
        {aa_site, 20, 0, false, 20},  // a building shrugs off damage 0
        {land, 0, 0, true, 0},        // land falls to any hit
        {land, 20, 0, false, 20},     // the late layout's sturdy land
        {ruin, -20, 20, true, -40},   // a ruin stays a ruin
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " hit for " +
                     std::to_string(c.damage));
        // Both flags start set, so that clearing them on a wreck, and keeping them otherwise, can
        // be seen.
        tile_player1 tile = player_tile(c.kind, c.hit_points, true, true);
        tile.hit(c.damage);
        EXPECT_EQ(tile.hit_points, c.hit_points_after);
        EXPECT_EQ(tile.kind == ruin, c.wrecked);
        if (c.wrecked) {
            EXPECT_FALSE(tile.upgraded);
            EXPECT_FALSE(tile.launcher);
        } else {
            EXPECT_EQ(tile.kind, c.kind);
            EXPECT_TRUE(tile.upgraded);
            EXPECT_TRUE(tile.launcher);
        }
        EXPECT_EQ(tile.x, 100);

        // The other side's tile has no flags here but must lose points and fall by the same rule.
        tile_player2 enemy{c.kind, 600, 500, c.hit_points};
        enemy.hit(c.damage);
        EXPECT_EQ(enemy.hit_points, c.hit_points_after);
        EXPECT_EQ(enemy.kind, c.wrecked ? ruin : c.kind);
        EXPECT_EQ(enemy.x, 600);
    }
}

TEST_F(Tiles, UpgradeSetsKindHitPointsAndFlag) {
    tile_player1 aa = player_tile(aa_site, 5);
    EXPECT_TRUE(aa.upgrade_building());
    EXPECT_EQ(aa.kind, upgraded_aa_site);
    // Adding would have given 5 + 20 = 25.
    EXPECT_EQ(aa.hit_points, 20);  // set to the table value, not added
    EXPECT_TRUE(aa.upgraded);

    tile_player1 site = player_tile(missile_site, 20, false, true);
    EXPECT_TRUE(site.upgrade_building());
    EXPECT_EQ(site.kind, double_missile_site);
    // The upgrade replaces the kind but keeps the launcher, which only a wreck clears.
    EXPECT_TRUE(site.launcher);

    // No upgrade path: nothing changes.
    for (tile_kind kind : {ruin, upgraded_aa_site, radar, land}) {
        // The flag is false even for upgraded_aa_site, so the refusal must come from the kind.
        tile_player1 tile = player_tile(kind, 20);
        EXPECT_FALSE(tile.upgrade_building()) << static_cast<int>(kind);
        EXPECT_EQ(tile.kind, kind);
        EXPECT_EQ(tile.hit_points, 20);
        EXPECT_FALSE(tile.upgraded);
    }
}

TEST_F(Tiles, LookupNeedsTheExactPosition) {
    EXPECT_EQ(find_tile(match.player_1.map, 50, 50), &match.player_1.map[0]);
    // Tiles are 50 apart and six to a row: (300 - 50) / 50 = 5 both ways, and 5 * 6 + 5 = 35.
    EXPECT_EQ(find_tile(match.player_1.map, 300, 300), &match.player_1.map[35]);
    EXPECT_EQ(find_tile(match.player_2.map, 600, 500), &match.player_2.map[14]);
    EXPECT_EQ(find_tile(match.player_1.map, 75, 100), nullptr);   // off the grid
    EXPECT_EQ(find_tile(match.player_1.map, 350, 100), nullptr);  // off the board
    EXPECT_EQ(find_tile(match.player_2.map, 100, 150), nullptr);  // the other board
    // Half a pixel off is already no match, as nothing is rounded.
    EXPECT_EQ(find_tile(match.player_1.map, 100.5, 150), nullptr);
}

TEST_F(Tiles, BuildingsAndUpgradedTypesByKind) {
    for (tile_kind terrain : {water, land, ruin}) {
        EXPECT_FALSE(is_building(terrain)) << static_cast<int>(terrain);
    }
    for (tile_kind building :
         {aa_site, upgraded_aa_site, radar, missile_site, double_missile_site}) {
        EXPECT_TRUE(is_building(building)) << static_cast<int>(building);
    }
    EXPECT_TRUE(is_upgraded_type(upgraded_aa_site));
    EXPECT_TRUE(is_upgraded_type(double_missile_site));
    EXPECT_FALSE(is_upgraded_type(aa_site));
    EXPECT_EQ(building_cost.at(radar), 50);
    EXPECT_EQ(upgrade_cost, 50);
}

}  // namespace
}  // namespace korvanth
