// Tiles: hit and wreck, upgrade, lookup by exact position.
#include <gtest/gtest.h>

#include "records/catalogue.h"
#include "records/match_state.h"
#include "records/tiles.h"
#include "support/game_fixture.h"

namespace korvanth {
namespace {

using tests::game_fixture;
using Tiles = game_fixture;

tile_player1 player_tile(const std::string& code, int hit_points, bool upgraded = false,
                         bool launcher = false) {
    return {image_of(code), code, 100, 100, hit_points, upgraded, launcher};
}

TEST_F(Tiles, HitsWreckAtZeroOrBelowAndClearTheFlags) {
    struct hit_case {
        std::string code;
        int hit_points;
        int damage;
        bool wrecked;
        int hit_points_after;
    };
    const hit_case cases[] = {
        {"m_upgraded", 20, 20, true, 0},                           // 0 is enough
        {"a", 20, 40, true, -20},        {"a", 20, 0, false, 20},  // a building shrugs off damage 0
        {"green", 0, 0, true, 0},                                  // land falls to any hit
        {"green", 20, 0, false, 20},                               // the late layout's sturdy land
        {"brown", -20, 20, true, -40},                             // a ruin stays a ruin
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(c.code + " hit for " + std::to_string(c.damage));
        tile_player1 tile = player_tile(c.code, c.hit_points, true, true);
        tile.upgrade = assets.green_a_upgraded;
        tile.hit(c.damage);
        EXPECT_EQ(tile.hit_points, c.hit_points_after);
        EXPECT_EQ(tile.building_type == "brown", c.wrecked);
        if (c.wrecked) {
            EXPECT_EQ(tile.image, assets.brown);
            EXPECT_FALSE(tile.upgraded);
            EXPECT_FALSE(tile.attack_unit);
            EXPECT_EQ(tile.upgrade, nullptr);
        } else {
            EXPECT_EQ(tile.building_type, c.code);
            EXPECT_TRUE(tile.upgraded);
            EXPECT_TRUE(tile.attack_unit);
        }
        EXPECT_EQ(tile.x, 100);

        tile_player2 enemy{image_of(c.code), c.code, 600, 500, c.hit_points};
        enemy.hit(c.damage);
        EXPECT_EQ(enemy.hit_points, c.hit_points_after);
        EXPECT_EQ(enemy.building_type, c.wrecked ? "brown" : c.code);
        EXPECT_EQ(enemy.image, c.wrecked ? assets.brown : image_of(c.code));
        EXPECT_EQ(enemy.x, 600);
    }
}

TEST_F(Tiles, UpgradeSetsCodeHitPointsAndFlagAndReturnsTheImageWithoutStoringIt) {
    tile_player1 aa = player_tile("a", 5);
    EXPECT_EQ(aa.upgrade_building(), assets.green_a_upgraded);
    EXPECT_EQ(aa.building_type, "a_upgraded");
    EXPECT_EQ(aa.hit_points, 20);  // set to the table value, not added
    EXPECT_TRUE(aa.upgraded);
    EXPECT_EQ(aa.image, assets.green_a);  // the caller stores the new image

    tile_player1 site = player_tile("m", 20, false, true);
    EXPECT_EQ(site.upgrade_building(), assets.green_m_upgraded);
    EXPECT_EQ(site.building_type, "m_upgraded");
    EXPECT_TRUE(site.attack_unit);

    // No upgrade path: nothing changes and there is no new image, not even an older upgrade's.
    for (const char* code : {"brown", "a_upgraded", "r", "green"}) {
        tile_player1 tile = player_tile(code, 20);
        tile.upgrade = assets.green_a_upgraded;
        EXPECT_EQ(tile.upgrade_building(), nullptr) << code;
        EXPECT_EQ(tile.building_type, code);
        EXPECT_EQ(tile.hit_points, 20);
        EXPECT_FALSE(tile.upgraded);
    }
}

TEST_F(Tiles, LookupNeedsTheExactPosition) {
    EXPECT_EQ(find_tile(player_1.map, 50, 50), &player_1.map[0]);
    EXPECT_EQ(find_tile(player_1.map, 300, 300), &player_1.map[35]);
    EXPECT_EQ(find_tile(player_2.map, 600, 500), &player_2.map[14]);
    EXPECT_EQ(find_tile(player_1.map, 75, 100), nullptr);   // off the grid
    EXPECT_EQ(find_tile(player_1.map, 350, 100), nullptr);  // off the board
    EXPECT_EQ(find_tile(player_2.map, 100, 150), nullptr);  // the other board
    EXPECT_EQ(find_tile(player_1.map, 100.5, 150), nullptr);
}

TEST_F(Tiles, BuildingsAndUpgradedTypesByCode) {
    for (const char* terrain : {"blue", "green", "brown"}) {
        EXPECT_FALSE(is_building(terrain)) << terrain;
    }
    for (const char* building : {"a", "a_upgraded", "r", "m", "m_upgraded"}) {
        EXPECT_TRUE(is_building(building)) << building;
    }
    EXPECT_TRUE(is_upgraded_type("a_upgraded"));
    EXPECT_FALSE(is_upgraded_type("a"));
    EXPECT_EQ(building_cost.at("r"), 50);
    EXPECT_EQ(building_cost.at("upgrade"), 50);
}

}  // namespace
}  // namespace korvanth
