// The computer's choice of launcher, target and upgrades.
#include <functional>
#include <string>
#include <vector>

#include "combat/missile.h"
#include "opponent/computer.h"
#include "records/match_state.h"
#include "records/tiles.h"
#include "shell/catalogue.h"
#include "shell/pictures.h"
#include "support/board_alphabet.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// Computer board x, y of a list index.
double x_of(int index) {
    // Tiles stand 50 apart in rows of six, so the remainder is the column: index 27 is column 3,
    // 150 past player2_left.
    return player2_left + 50 * (index % 6);
}
// Integer division drops the column: 27 / 6 is row 4, 200 past player2_top.
double y_of(int index) {
    return player2_top + 50 * (index / 6);
}

// One board with its funds, and the missile record find_missile must leave. The spaces in a board
// string only part its rows and take no index, so the M in the first case is index 27.
struct launcher_case {
    const char* name;
    const char* board;
    int funds;
    double launch_x, launch_y;  // original and current, except for the blank launch
    int damage;
    warhead kind;
    // A pointer to member lets the table name a picture; the loop looks it up in the loaded
    // assets.
    const korvanth::image* asset_catalogue::*flight_image;
    int funds_after;
    int built_index;  // tile turned into a missile site, or -1
};

class ComputerLauncher : public game_fixture {};

// A double site wins wherever it stands, then the first single site. With neither, the first land
// or ruin tile becomes a single site for 20, but 28 is refused although it would cover the price:
// 29 leaves 9.
TEST_F(ComputerLauncher, PicksOrBuildsByBoardAndFunds) {
    // clang-format off
    const launcher_case cases[] = {
        {"double site beats an earlier single site",
         "~~~~~~ ~.m..~ ~....~ ~....~ ~..M.~ ~~~~~~", 100,
         x_of(27), y_of(27), 40, warhead::twin, &asset_catalogue::missile_blue_double_mirrored, 100, -1},
        {"first of two single sites",
         "~~~~~~ ~.a..~ ~.m..~ ~...m~ ~....~ ~~~~~~", 100,
         x_of(14), y_of(14), 20, warhead::single, &asset_catalogue::missile_blue_mirrored, 100, -1},
        {"28 is not enough to build",
         "~~~~~~ ~a...~ ~....~ ~....~ ~....~ ~~~~~~", 28,
         0, 0, 0, warhead::blank, &asset_catalogue::blank_image, 28, -1},
        {"29 builds on the first land",
         "~~~~~~ ~a...~ ~....~ ~....~ ~....~ ~~~~~~", 29,
         x_of(8), y_of(8), 20, warhead::single, &asset_catalogue::missile_blue_mirrored, 9, 8},
        {"a ruin that comes first is built on",
         "~~~~~~ ~a#..~ ~....~ ~....~ ~....~ ~~~~~~", 100,
         x_of(8), y_of(8), 20, warhead::single, &asset_catalogue::missile_blue_mirrored, 80, 8},
        {"land that comes first is built on",
         "~~~~~~ ~a.#.~ ~....~ ~....~ ~....~ ~~~~~~", 100,
         x_of(8), y_of(8), 20, warhead::single, &asset_catalogue::missile_blue_mirrored, 80, 8},
        {"no ground to build on",
         "~~~~~~ ~aaaa~ ~rrrr~ ~aaaa~ ~AAAA~ ~~~~~~", 100,
         0, 0, 0, warhead::blank, &asset_catalogue::blank_image, 100, -1},
    };
    // clang-format on
    for (const launcher_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_computer_board(c.board);
        match.player_2.funds = c.funds;
        // Leftovers of an earlier flight, all to be overwritten.
        match.missile.target_x = 200;
        match.missile.target_y = 150;
        match.missile.when_hit_y = 77;
        match.missile.duration = 49;
        // Like the other leftovers, 99 differs from every expected value (0, 20 or 40), so a field
        // left unset would fail below.
        match.missile.damage = 99;

        combat_events events;
        find_missile(match.player_2.map, events);

        const bool blank = c.kind == warhead::blank;
        EXPECT_EQ(match.missile.original_x, c.launch_x);
        EXPECT_EQ(match.missile.original_y, c.launch_y);
        // The blank launch starts at x 4 with its origin at 0. That offset keeps it off its launch
        // point, which the turn tests rely on for a silent start.
        EXPECT_EQ(match.missile.current_x, blank ? 4 : c.launch_x);
        EXPECT_EQ(match.missile.current_y, c.launch_y);
        // Choosing a launcher clears the target; attack() fills it in later.
        EXPECT_EQ(match.missile.target_x, 0);
        EXPECT_EQ(match.missile.target_y, 0);
        EXPECT_EQ(match.missile.when_hit_y, 0);
        EXPECT_EQ(match.missile.duration, 0);
        EXPECT_EQ(match.missile.damage, c.damage);
        EXPECT_EQ(match.missile.kind, c.kind);
        EXPECT_EQ(missile_picture(match.missile), assets.*c.flight_image);
        EXPECT_EQ(match.player_2.funds, c.funds_after);
        if (c.built_index >= 0) {
            const tile_player2& site = match.player_2.map[c.built_index];
            EXPECT_EQ(site.kind, tile_kind::missile_site);
            EXPECT_EQ(site.hit_points, 20);
        }
    }
}

// The cases share one fixture and run in order: the second wrecks a tile of the standard layout
// that the first left in place, so reordering them changes the boards.
struct target_case {
    const char* name;
    std::function<void()> prepare_player_board;
    double target_x, target_y;
};

class ComputerTarget : public game_fixture {};

// A tile with the upgraded flag comes first, then the last single missile site, then the last AA
// site. With none of these the target stays (0, 0).
TEST_F(ComputerTarget, FollowsTheOrderOfPreference) {
    const target_case cases[] = {
        {"fresh standard layout: the one upgraded tile", [] {}, 250, 250},
        {"that tile wrecked, no single site: the last AA site",
         [] { find_tile(match.player_1.map, 250, 250)->hit(20); }, 150, 250},
        {"the upgraded flag counts whatever the code",
         [this] {
             set_player_board("~~~~~~ ~a...~ ~..m.~ ~....~ ~.a..~ ~~~~~~");
             // Without the flag the choice would fall on the single site at (200, 150).
             find_tile(match.player_1.map, 100, 100)->upgraded = true;  // land with the flag
         },
         100, 100},
        {"last single site beats a later AA site",
         [this] { set_player_board("~~~~~~ ~m..a~ ~..m.~ ~....~ ~.a..~ ~~~~~~"); }, 200, 150},
        {"radars and unflagged upgraded types are never targets",
         [this] {
             set_player_board("~~~~~~ ~r..A~ ~.M..~ ~....~ ~..r.~ ~~~~~~");
             // Clearing every flag leaves A and M upgraded in type alone, which shows that the
             // choice goes by the flag.
             for (tile_player1& tile : match.player_1.map) {
                 tile.upgraded = false;
             }
         },
         0, 0},
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare_player_board();
        // The previous case ended on player 2's turn, so without this reset the turn check would
        // pass even if attack() did nothing.
        match.flow.turn = game_turn::player_1;
        // The case without a target expects (0, 0), and the case before it leaves (200, 150) here.
        match.missile.target_x = 0;
        match.missile.target_y = 0;

        attack();

        EXPECT_EQ(match.missile.target_x, c.target_x);
        EXPECT_EQ(match.missile.target_y, c.target_y);
        // The turn passes to the computer even when no target was found.
        EXPECT_EQ(match.flow.turn, game_turn::player_2);
    }
}

// The picture depends on kind and phase together: single and twin go from unseen to their mirrored
// missiles, while the blank in its blast still shows the big explosion after attack().
TEST_F(ComputerTarget, SetsTheMirroredFlightImageByKind) {
    struct {
        warhead kind;
        missile_phase before;
        const image* after;
    } const cases[] = {
        {warhead::single, missile_phase::unseen, assets.missile_blue_mirrored},
        {warhead::twin, missile_phase::unseen, assets.missile_blue_double_mirrored},
        {warhead::blank, missile_phase::blast, assets.big_explosion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        match.missile.kind = c.kind;
        match.missile.phase = c.before;
        attack();
        EXPECT_EQ(missile_picture(match.missile), c.after);
    }
}

class ComputerBuild : public game_fixture {};

// An upgrade costs 50 but needs at least 67, so 200 falls to 150, 100 and 50 and then stays. Tiles
// are taken in board order: with 67 the AA site is bought and the later missile site must wait.
TEST_F(ComputerBuild, UpgradesOneBuildingPerCallAboveSixtySix) {
    struct {
        const char* name;
        const char* board;
        int funds;
        // Its length also sets the number of calls. A repeated last value, as in {150, 150}, shows
        // a call that buys nothing, there because no single site is left.
        std::vector<int> funds_after_each_call;
        const char* inner_after;  // the 16 inner tiles after the calls, row by row
    } const cases[] = {
        {"66 is not enough",
         "~~~~~~ ~ra..~ ~m...~ ~....~ ~....~ ~~~~~~",
         66,
         {66},
         "ra.. m... .... ...."},
        {"67 skips the radar and buys one",
         "~~~~~~ ~ra..~ ~m...~ ~....~ ~....~ ~~~~~~",
         67,
         {17, 17},
         "rA.. m... .... ...."},
        {"200 buys one a frame",
         "~~~~~~ ~a.a.~ ~.A..~ ~..a.~ ~....~ ~~~~~~",
         200,
         {150, 100, 50, 50},
         "A.A. .A.. ..A. ...."},
        {"missile sites, past ruins and double sites",
         "~~~~~~ ~#Mm.~ ~....~ ~....~ ~....~ ~~~~~~",
         200,
         {150, 150},
         "#MM. .... .... ...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_computer_board(c.board);
        match.player_2.funds = c.funds;
        std::vector<int> funds_seen;
        for (std::size_t i = 0; i < c.funds_after_each_call.size(); ++i) {
            combat_events events;
            computer_build(match.player_2.map, events);
            funds_seen.push_back(match.player_2.funds);
        }
        EXPECT_EQ(funds_seen, c.funds_after_each_call);
        std::string inner;
        // Dropping the spaces leaves 16 letters, so row * 4 + col finds the right one.
        for (char ch : std::string(c.inner_after)) {
            if (ch != ' ') {
                inner.push_back(ch);
            }
        }
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                // The inner 4 by 4 block sits one tile in from the edge of the six-wide board: row
                // 0, col 1 is index 8.
                const tile_player2& tile = match.player_2.map[(row + 1) * 6 + col + 1];
                const tile_kind want = find_board_letter(inner[row * 4 + col])->kind;
                EXPECT_EQ(tile.kind, want) << "at " << tile.x << "," << tile.y;
                // An upgraded building still has 20 hit points, the same as one not upgraded; land
                // and ruins have 0.
                EXPECT_EQ(tile.hit_points, is_building(want) ? 20 : 0);
            }
        }
    }
}

}  // namespace
}  // namespace korvanth::tests
