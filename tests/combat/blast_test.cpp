// The blast round the target: the 3 x 3 block by exact positions, scores, the sound.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "combat/blast.h"
#include "combat/missile.h"
#include "records/match_state.h"
#include "shell/catalogue.h"
#include "shell/combat_scene.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

using position = std::pair<int, int>;

// `ruined` also lists tiles that were ruins before, while the events tell only of tiles that
// changed. In the damage 0 case (600, 450) is an old ruin, and only (600, 500) changes.
struct blast_case {
    const char* name;
    const char* board;  // the computer's board
    double target_x, target_y;
    int damage;
    game_turn turn;
    int score_1, score_2;
    std::set<position> ruined;  // every tile that ends as a ruin
};

class Blast : public game_fixture {
  protected:
    // The blast on `grid`, its sound started as the battle frame starts it; what it raised.
    template <class Board>
    combat_events strike(Board& grid) {
        // hit_and_destroy changes the board and the scores at once but only notes the rest as
        // events; show_combat then plays the sound. The events go back to the caller, who can
        // check them.
        combat_events events;
        hit_and_destroy(grid, events);
        show_combat(events);
        return events;
    }
};

// The block is the target and its neighbours 50 pixels away, matched by exact position: a target x
// of 575 asks for 525, 575 and 625, where no tile lies. A struck tile loses the damage and is a
// ruin at 0 hit points or less. Buildings start with 20 and land with 0, so damage 0 wrecks land
// alone. Each building struck gives a point to the side whose turn it is, whether it falls or not.
TEST_F(Blast, StrikesTheBlockRoundTheTarget) {
    // clang-format off
    const blast_case cases[] = {
        {"inner target: all nine inner tiles, (700, 450) spared",
         "~~~~~~ ~mr.r~ ~.a..~ ~...a~ ~....~ ~~~~~~", 600, 500, 20, game_turn::player_1, 3, 0,
         {{550, 450}, {600, 450}, {650, 450}, {550, 500}, {600, 500}, {650, 500}, {550, 550}, {600, 550}, {650, 550}}},
        {"top-left inner tile: the border water is left alone",
         "~~~~~~ ~ma..~ ~rM..~ ~....~ ~....~ ~~~~~~", 550, 450, 40, game_turn::player_1, 4, 0,
         {{550, 450}, {600, 450}, {550, 500}, {600, 500}}},
        {"water corner target: only (550, 450) can be struck",
         "~~~~~~ ~aa..~ ~a...~ ~....~ ~....~ ~~~~~~", 500, 400, 20, game_turn::player_1, 1, 0,
         {{550, 450}}},
        {"damage 0 wrecks only land and scores for the computer",
         "~~~~~~ ~a#..~ ~r...~ ~....~ ~....~ ~~~~~~", 550, 450, 0, game_turn::player_2, 0, 2,
         {{600, 450}, {600, 500}}},
        {"a target off the grid meets no tile",
         "~~~~~~ ~aa..~ ~aa..~ ~....~ ~....~ ~~~~~~", 575, 450, 20, game_turn::player_1, 0, 0, {}},
        {"a target on the other board meets no tile",
         "~~~~~~ ~aa..~ ~aa..~ ~....~ ~....~ ~~~~~~", 100, 150, 20, game_turn::player_1, 0, 0, {}},
    };
    // clang-format on
    for (const blast_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_computer_board(c.board);
        // A full copy, because the blast changes the tiles in place and both the kinds and the
        // events are judged against the old board.
        const board2 before = match.player_2.map;
        match.player_1.score = match.player_2.score = 0;
        match.flow.turn = c.turn;
        match.missile.target_x = c.target_x;
        match.missile.target_y = c.target_y;
        match.missile.damage = c.damage;
        fake.clear();

        const combat_events events = strike(match.player_2.map);

        // Every tile that changed kind says what it was, for the boards drawn before the blast.
        std::map<position, tile_kind> raised, changed;
        for (const combat_event& e : events) {
            if (e.what == combat_event::kind::tile_changed) {
                EXPECT_EQ(e.board, 2);
                // Keyed by position, so the order in which the events were raised does not matter.
                raised[{static_cast<int>(e.x), static_cast<int>(e.y)}] = e.was;
            }
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (match.player_2.map[i].kind != before[i].kind) {
                changed[{before[i].x, before[i].y}] = before[i].kind;
            }
        }
        // Equal maps mean no change without an event and no event without a change.
        EXPECT_EQ(raised, changed);
        EXPECT_EQ(match.player_1.score, c.score_1);
        EXPECT_EQ(match.player_2.score, c.score_2);
        // The sound plays once per blast, even when the target meets no tile.
        EXPECT_EQ(fake.plays_of(assets.explosion_sound1), 1);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const tile_player2& was = before[i];
            const tile_player2& now = match.player_2.map[i];
            SCOPED_TRACE(std::to_string(now.x) + "," + std::to_string(now.y));
            const bool struck = c.ruined.count({now.x, now.y}) != 0;
            if (struck) {
                EXPECT_EQ(now.kind, tile_kind::ruin);
            } else {
                // Tiles outside the set, the border water among them, must be what they were.
                EXPECT_EQ(now.kind, was.kind);
            }
        }
    }
}

TEST_F(Blast, DamageZeroLeavesBuildingsStandingAndWhole) {
    set_computer_board("~~~~~~ ~am..~ ~....~ ~....~ ~....~ ~~~~~~");
    match.flow.turn = game_turn::player_2;
    match.missile.target_x = 550;
    match.missile.target_y = 450;
    match.missile.damage = 0;
    strike(match.player_2.map);
    // Both buildings lie in the block round (550, 450), so they are struck and yet lose nothing.
    for (int x : {550, 600}) {
        EXPECT_TRUE(is_building(find_tile(match.player_2.map, x, 450)->kind));
        EXPECT_EQ(find_tile(match.player_2.map, x, 450)->hit_points, 20);
    }
}

TEST_F(Blast, OnPlayer1sBoardAWreckClearsTheFlags) {
    // M and A stand at (100, 100) and (100, 150), both in the block round the target.
    set_player_board("~~~~~~ ~M...~ ~A...~ ~....~ ~....~ ~~~~~~");
    match.flow.turn = game_turn::player_2;
    match.missile.target_x = 100;
    match.missile.target_y = 100;
    match.missile.damage = 40;
    strike(match.player_1.map);
    for (int y : {100, 150}) {
        const tile_player1& t = *find_tile(match.player_1.map, 100, y);
        EXPECT_EQ(t.kind, tile_kind::ruin);
        EXPECT_FALSE(t.upgraded);
        EXPECT_FALSE(t.launcher);
        // 20 - 40: the hit points run below zero and are not held at 0.
        EXPECT_EQ(t.hit_points, -20);
    }
    // The corner (50, 50) lies in the block too, but water can't be wrecked.
    EXPECT_EQ(find_tile(match.player_1.map, 50, 50)->kind, tile_kind::water);
    EXPECT_EQ(match.player_2.score, 2);
    EXPECT_EQ(match.player_1.score, 0);
}

TEST_F(Blast, RepeatedBlastsScoreAgainOnlyForWhatStillStands) {
    struct repeat_case {
        int damage;
        int score_after_three;
    };
    // a and r give 2 points a blast while they stand. Damage 20 ruins both in the first blast, so
    // the total stays at 2; with damage 0 they stand through all three, and 3 x 2 = 6.
    for (const repeat_case c : {repeat_case{20, 2}, repeat_case{0, 6}}) {
        SCOPED_TRACE(c.damage);
        set_computer_board("~~~~~~ ~ar..~ ~....~ ~....~ ~....~ ~~~~~~");
        match.player_1.score = 0;
        match.missile.target_x = 550;
        match.missile.target_y = 450;
        match.missile.damage = c.damage;
        fake.clear();
        for (int i = 0; i < 3; ++i) {
            strike(match.player_2.map);
        }
        EXPECT_EQ(match.player_1.score, c.score_after_three);
        EXPECT_EQ(fake.plays_of(assets.explosion_sound1), 3);
        EXPECT_EQ(find_tile(match.player_2.map, 550, 500)->kind, tile_kind::ruin);
        // This tile was land with 0 hit points. A ruin still loses the damage in each later blast,
        // so three blasts of 20 leave -60.
        EXPECT_EQ(find_tile(match.player_2.map, 550, 500)->hit_points, -3 * c.damage);
    }
}

}  // namespace
}  // namespace korvanth::tests
