// Player 1's tools at the cursor: building, destroying, upgrading, clearing, attacking.
#include <functional>
#include <string>

#include "combat/missile.h"
#include "combat/tools.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/catalogue.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

using asset = const korvanth::image* asset_catalogue::*;

// Positions in the tool table, handed to tool_at as plain ints, so the order must match that
// table. The loop over the board tools also relies on messages coming last, right after the seven
// others.
enum tool_index { build_a, build_r, build_m, destroy, upgrade, clear, attack, messages };

// Row 1: land, ruin, AA site, radar; row 2: missile site, double site, upgraded AA, land.
constexpr const char* tool_board = "~~~~~~ ~.#ar~ ~mMA.~ ~....~ ~....~ ~~~~~~";
// The board begins at (50, 50) and its tiles are 50 pixels apart, so a letter in column c of row r
// lies at (50 + 50c, 50 + 50r). The radar, column 4 of row 1, is at (250, 100). These constants
// must change along with tool_board.
constexpr int water_x = 50, water_y = 50;
constexpr int land_x = 100, land_y = 100;
constexpr int ruin_x = 150, ruin_y = 100;
constexpr int aa_x = 200, aa_y = 100;
constexpr int radar_x = 250, radar_y = 100;
constexpr int site_x = 100, site_y = 150;
constexpr int double_x = 150, double_y = 150;
constexpr int upgraded_aa_x = 200, upgraded_aa_y = 150;

// Calls do_tool directly, without keys or frames, on a board that holds one tile of each kind the
// tools tell apart. What a tool does depends on the flow mode, so a test sets the mode first,
// applies a tool at a position, and then reads tile, funds, warning, cursor and missile.
class Tools : public game_fixture {
  protected:
    Tools() {
        set_player_board(tool_board);
        match.player_1.funds = 100;
        // Starting with a warning on screen makes the blanking visible: a tool that raises no
        // refusal must leave the blank picture behind.
        match.warning.shown = warning_kind::cannot_clear_water;  // every z blanks it first
    }

    // Sets the cursor first, because do_tool takes the position from there. A tool may move the
    // cursor on, so x and y need not be its place afterwards.
    void apply(int tool, int x, int y) {
        match.cursor.x = x;
        match.cursor.y = y;
        do_tool(match.player_1.map, tool_at(tool), match.player_2.map);
    }
    // The result of find_tile is dereferenced unchecked, so x and y must name a tile of player 1's
    // board.
    tile_player1& tile(int x, int y) { return *find_tile(match.player_1.map, x, y); }
};

// Images are given as pointers to catalogue members, so that the table can name them without
// holding loaded pictures; each is looked up in assets when its row is checked. funds_after is
// what remains of 100, so 80 means a charge of 20.
struct build_mode_case {
    const char* name;
    int tool;
    int x, y;
    std::function<void(tile_player1&)> before;  // adjusts the tile first, if set
    tile_kind type;
    asset tile_image;
    int hit_points;
    bool upgraded, launcher;
    int funds_after;
    asset warning;
};

// Successful builds cost 20 for an AA or missile site and 50 for a radar, and an upgrade costs 50.
// Refusals leave tile and funds alone and show a warning. Where two refusals apply, the order
// counts: a flagged radar gets the radar's warning, flagged land the one for upgraded buildings. A
// ruin without the flag is charged and flagged but keeps its kind.
TEST_F(Tools, BuildModeActsByToolAndTileKind) {
    const auto no_flag = [](tile_player1& t) { t.upgraded = false; };
    const auto flagged = [](tile_player1& t) { t.upgraded = true; };
    using enum tile_kind;
    // clang-format off
    const build_mode_case cases[] = {
        {"AA site on land", build_a, land_x, land_y, {}, aa_site, &asset_catalogue::green_a, 20, false, false, 80, &asset_catalogue::blank_image},
        {"radar on land", build_r, land_x, land_y, {}, radar, &asset_catalogue::green_r, 20, false, false, 50, &asset_catalogue::blank_image},
        {"missile site on land", build_m, land_x, land_y, {}, missile_site, &asset_catalogue::green_m, 20, false, true, 80, &asset_catalogue::blank_image},
        {"build keeps the upgraded flag", build_a, land_x, land_y, flagged, aa_site, &asset_catalogue::green_a, 20, true, false, 80, &asset_catalogue::blank_image},
        {"build on water", build_a, water_x, water_y, {}, water, &asset_catalogue::blue, 0, false, false, 100, &asset_catalogue::cannot_build_on_water},
        {"build on a ruin", build_r, ruin_x, ruin_y, {}, ruin, &asset_catalogue::brown, 0, false, false, 100, &asset_catalogue::cannot_build_on_brown},
        {"build on a building", build_m, aa_x, aa_y, {}, aa_site, &asset_catalogue::green_a, 20, false, false, 100, &asset_catalogue::cannot_build_on_building},
        {"destroy a ruin", destroy, ruin_x, ruin_y, {}, land, &asset_catalogue::green, 0, false, false, 100, &asset_catalogue::blank_image},
        {"destroy a double site", destroy, double_x, double_y, {}, land, &asset_catalogue::green, 0, false, false, 100, &asset_catalogue::blank_image},
        {"destroy land", destroy, land_x, land_y, {}, land, &asset_catalogue::green, 0, false, false, 100, &asset_catalogue::cannot_destroy_land},
        {"destroy water", destroy, water_x, water_y, {}, water, &asset_catalogue::blue, 0, false, false, 100, &asset_catalogue::cannot_destroy_water},
        {"upgrade an AA site", upgrade, aa_x, aa_y, {}, upgraded_aa_site, &asset_catalogue::green_a_upgraded, 20, true, false, 50, &asset_catalogue::blank_image},
        {"upgrade a missile site, still a launcher", upgrade, site_x, site_y, {}, double_missile_site, &asset_catalogue::green_m_upgraded, 20, true, true, 50, &asset_catalogue::blank_image},
        {"upgrade a ruin: charged, image kept", upgrade, ruin_x, ruin_y, {}, ruin, &asset_catalogue::brown, 0, true, false, 50, &asset_catalogue::blank_image},
        {"upgrade an unflagged upgraded AA: charged, image kept", upgrade, upgraded_aa_x, upgraded_aa_y, no_flag, upgraded_aa_site, &asset_catalogue::green_a_upgraded, 20, true, false, 50, &asset_catalogue::blank_image},
        {"upgrade a radar", upgrade, radar_x, radar_y, {}, radar, &asset_catalogue::green_r, 20, false, false, 100, &asset_catalogue::cannot_upgrade_building},
        {"upgrade a flagged radar: the radar refusal first", upgrade, radar_x, radar_y, flagged, radar, &asset_catalogue::green_r, 20, true, false, 100, &asset_catalogue::cannot_upgrade_building},
        {"upgrade an upgraded AA", upgrade, upgraded_aa_x, upgraded_aa_y, {}, upgraded_aa_site, &asset_catalogue::green_a_upgraded, 20, true, false, 100, &asset_catalogue::cannot_upgrade_already_upgraded_building},
        {"upgrade flagged land: the flag refusal first", upgrade, land_x, land_y, flagged, land, &asset_catalogue::green, 0, true, false, 100, &asset_catalogue::cannot_upgrade_already_upgraded_building},
        {"upgrade land", upgrade, land_x, land_y, {}, land, &asset_catalogue::green, 0, false, false, 100, &asset_catalogue::cannot_upgrade_land},
        {"upgrade water", upgrade, water_x, water_y, {}, water, &asset_catalogue::blue, 0, false, false, 100, &asset_catalogue::cannot_upgrade_water},
        {"clear a ruin", clear, ruin_x, ruin_y, {}, land, &asset_catalogue::green, 0, false, false, 100, &asset_catalogue::blank_image},
        {"clear land", clear, land_x, land_y, {}, land, &asset_catalogue::green, 0, false, false, 100, &asset_catalogue::do_not_need_to_clear_land},
        {"clear water", clear, water_x, water_y, {}, water, &asset_catalogue::blue, 0, false, false, 100, &asset_catalogue::cannot_clear_water},
        {"clear a building", clear, aa_x, aa_y, {}, aa_site, &asset_catalogue::green_a, 20, false, false, 100, &asset_catalogue::do_not_use_clear_to_clear_building},
    };
    // clang-format on
    for (const build_mode_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tools change the board and the funds, so each row starts from a new board and 100.
        set_player_board(tool_board);
        match.player_1.funds = 100;
        match.flow.mode = game_mode::build;
        // The look is set to the wrong one on purpose. The check for the build highlighter below
        // then shows that do_tool sets it in build mode, even when the tool is refused.
        match.cursor.look = cursor_look::attack;
        // An empty std::function tests false, so rows written with {} use the tile just as the
        // board string made it.
        if (c.before) {
            c.before(tile(c.x, c.y));
        }
        apply(c.tool, c.x, c.y);
        const tile_player1& t = tile(c.x, c.y);
        EXPECT_EQ(t.kind, c.type);
        EXPECT_EQ(image_of(t.kind), assets.*c.tile_image);
        EXPECT_EQ(t.hit_points, c.hit_points);
        EXPECT_EQ(t.upgraded, c.upgraded);
        EXPECT_EQ(t.launcher, c.launcher);
        EXPECT_EQ(match.player_1.funds, c.funds_after);
        EXPECT_EQ(warning_picture(match.warning.shown), assets.*c.warning);
        EXPECT_EQ(cursor_picture(match.cursor.look), assets.build_highlighter);
        EXPECT_EQ(match.flow.mode, game_mode::build);
    }
}

// The charge is taken whatever the balance: a radar for 50 out of 30 is built and leaves -20.
TEST_F(Tools, FundsAreNeverCheckedBeforeACharge) {
    match.player_1.funds = 30;
    apply(build_r, land_x, land_y);
    EXPECT_EQ(tile(land_x, land_y).kind, tile_kind::radar);
    EXPECT_EQ(match.player_1.funds, -20);
}

// Destroying must reset more than the kind. Building keeps the upgraded flag, so a flag left by
// the double site would make the later upgrade fail. A launcher flag left by the missile site
// would let the AA site built there attack.
TEST_F(Tools, ADestroyedSiteNoLongerLaunchesAndItsGroundCanBeUpgradedAgain) {
    apply(destroy, double_x, double_y);
    apply(build_a, double_x, double_y);
    apply(upgrade, double_x, double_y);
    EXPECT_EQ(tile(double_x, double_y).kind, tile_kind::upgraded_aa_site);

    apply(destroy, site_x, site_y);
    match.flow.mode = game_mode::attack;
    // In attack mode the build tool builds nothing; it asks the tile to attack, and the plain land
    // left by the destroyed site refuses.
    apply(build_a, site_x, site_y);
    EXPECT_EQ(warning_picture(match.warning.shown), assets.unit_does_not_attack);
    EXPECT_EQ(match.flow.mode, game_mode::attack);
}

TEST_F(Tools, AttackToolEntersAttackModeOnAnyTileButNotOffTheBoard) {
    match.cursor.look = cursor_look::attack;  // the frame sets the cursor's look, not this tool
    // x = 400 lies between the two boards, which span 50 to 300 and 500 to 750, so no tile is
    // found and the mode stays as it was.
    apply(attack, 400, 100);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    apply(attack, water_x, water_y);
    EXPECT_EQ(match.flow.mode, game_mode::attack);
    EXPECT_EQ(cursor_picture(match.cursor.look), assets.attack_highlighter);
    EXPECT_EQ(match.player_1.funds, 100);
}

// Damage 7 and the blank warhead are markers put there by the test. A row that expects them back
// shows that the missile's load was not touched.
struct launcher_case {
    const char* name;
    int tool;
    int x, y;
    game_mode mode_after;
    int damage;
    warhead type;
    int cursor_x, cursor_y;
    asset warning;
};

// In attack mode the tool in hand does not matter for these rows; the tile under the cursor does.
// A missile site loads a single warhead with damage 20, a double site a twin with 40. The cursor
// then jumps to (550, 450), the first tile inside the water border of the computer's board.
TEST_F(Tools, AttackModeChoosesALauncherWithAnyToolButTheToggle) {
    // clang-format off
    const launcher_case cases[] = {
        {"missile site with the upgrade tool", upgrade, site_x, site_y, game_mode::attacking, 20, warhead::single, 550, 450, &asset_catalogue::blank_image},
        {"double site with a build tool", build_r, double_x, double_y, game_mode::attacking, 40, warhead::twin, 550, 450, &asset_catalogue::blank_image},
        {"an AA site does not attack", attack, aa_x, aa_y, game_mode::attack, 7, warhead::blank, aa_x, aa_y, &asset_catalogue::unit_does_not_attack},
        {"off the board nothing happens", attack, 350, 350, game_mode::attack, 7, warhead::blank, 350, 350, &asset_catalogue::blank_image},
    };
    // clang-format on
    for (const launcher_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_player_board(tool_board);
        match.player_1.funds = 100;
        match.flow.mode = game_mode::attack;
        match.missile = missile_record{};
        match.missile.damage = 7;
        match.missile.kind = warhead::blank;
        // Set to zero so that a launch point equal to the site's position can only come from the
        // tool.
        match.missile.original_x = match.missile.original_y = 0;
        match.missile.duration = 47;  // what the last flight left
        apply(c.tool, c.x, c.y);
        EXPECT_EQ(match.flow.mode, c.mode_after);
        EXPECT_EQ(match.missile.damage, c.damage);
        EXPECT_EQ(match.missile.kind, c.type);
        // Rows without a launcher skip this, since their launch point stays at (0, 0) and not at
        // the cursor.
        if (c.mode_after == game_mode::attacking) {
            EXPECT_EQ(match.missile.original_x, c.x);
            EXPECT_EQ(match.missile.original_y, c.y);
        }
        EXPECT_EQ(match.cursor.x, c.cursor_x);
        EXPECT_EQ(match.cursor.y, c.cursor_y);
        EXPECT_EQ(warning_picture(match.warning.shown), assets.*c.warning);
        EXPECT_EQ(match.player_1.funds, 100);
        // The launcher loads type, damage and launch point only: nothing flies yet.
        EXPECT_EQ(match.missile.target_x, 0);
        EXPECT_EQ(missile_picture(match.missile), assets.blank_image);
        // (50, 0) is where a fresh missile_record stands, so choosing a launcher has not moved the
        // missile to its site.
        EXPECT_EQ(match.missile.current_x, 50);
        EXPECT_EQ(match.missile.current_y, 0);
        EXPECT_EQ(match.missile.duration, 47);
    }
}

// targeted decides several expectations at once. If set, the target is the cursor's tile and the
// missile moves to its launch point; if not, both keep the values of a fresh record.
struct target_case {
    const char* name;
    warhead launcher_type;
    int tool;
    int x, y;
    bool targeted;
    asset flight_image;
    int funds_after;
};

// A single missile costs 4 and a twin 8, so 100 becomes 96 or 92, and a blank warhead costs
// nothing. The computer's whole board counts, water border included: (750, 650) is its last tile,
// while x = 800 lies outside.
TEST_F(Tools, AttackingModeChoosesATargetWithAnyToolAndCharges) {
    // clang-format off
    const target_case cases[] = {
        {"single missile on an inner tile", warhead::single, attack, 600, 500, true, &asset_catalogue::missile_blue, 96},
        {"double missile", warhead::twin, build_a, 550, 450, true, &asset_catalogue::missile_blue_double, 92},
        {"water of the computer's board is a target", warhead::single, upgrade, 500, 400, true, &asset_catalogue::missile_blue, 96},
        {"the toggle chooses the target too", warhead::single, messages, 750, 650, true, &asset_catalogue::missile_blue, 96},
        {"off the board: nothing launched", warhead::single, attack, 800, 450, false, &asset_catalogue::blank_image, 100},
        {"on player 1's own board: nothing launched", warhead::single, attack, land_x, land_y, false, &asset_catalogue::blank_image, 100},
        {"a type with no launch cost keeps its image", warhead::blank, attack, 600, 500, true, &asset_catalogue::blank_image, 100},
    };
    // clang-format on
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.name);
        match.player_1.funds = 100;
        match.missile = missile_record{};
        match.missile.kind = c.launcher_type;
        // Damage 40 is kept even for a single warhead, which shows that choosing a target does not
        // work it out again.
        match.missile.damage = 40;
        match.missile.original_x = double_x;
        match.missile.original_y = double_y;
        match.missile.duration = 49;  // player 1's flight goes on with the last flight's counter
        match.flow.mode = game_mode::attacking;
        // Set to true so that the row with the messages tool can show that it chose a target and
        // did not flip the setting.
        match.flow.disable_messages = true;
        match.warning.shown = warning_kind::cannot_clear_water;
        apply(c.tool, c.x, c.y);
        EXPECT_EQ(match.missile.target_x, c.targeted ? c.x : 0);
        EXPECT_EQ(match.missile.target_y, c.targeted ? c.y : 0);
        EXPECT_EQ(missile_picture(match.missile), assets.*c.flight_image);
        EXPECT_EQ(match.missile.current_x, c.targeted ? double_x : 50);
        EXPECT_EQ(match.missile.current_y, c.targeted ? double_y : 0);
        EXPECT_EQ(match.player_1.funds, c.funds_after);
        // The cursor goes back to (100, 150) whether or not a tile was hit, so a miss costs the
        // player the cursor position but no funds.
        EXPECT_EQ(match.cursor.x, 100);
        EXPECT_EQ(match.cursor.y, 150);
        // The mode is still attacking here. It is the missile's own step that changes it to
        // attack_launch.
        EXPECT_EQ(match.flow.mode, game_mode::attacking);
        EXPECT_TRUE(match.flow.disable_messages);
        EXPECT_EQ(warning_picture(match.warning.shown), assets.blank_image);
        EXPECT_EQ(match.missile.duration, 49);
        EXPECT_EQ(match.missile.damage, 40);
        EXPECT_EQ(match.missile.kind, c.launcher_type);
        EXPECT_EQ(match.missile.original_x, double_x);
        EXPECT_EQ(match.missile.when_hit_y, 0);
    }
}

// Each mode gets two applications, so the setting goes from true to false and back. The first is
// made off both boards, the second on a missile site, which in attack mode would otherwise be
// chosen as a launcher.
TEST_F(Tools, ToggleMessagesFlipsInEveryModeButAttackingWhereverTheCursorIs) {
    for (game_mode mode : {game_mode::build, game_mode::attack, game_mode::attack_launch}) {
        match.flow.mode = mode;
        match.flow.disable_messages = true;
        apply(messages, 400, 400);
        EXPECT_FALSE(match.flow.disable_messages);
        apply(messages, site_x, site_y);  // on a launcher in "attack": still only the toggle
        EXPECT_TRUE(match.flow.disable_messages);
        EXPECT_EQ(match.flow.mode, mode);
    }
}

// The pause is checked after the warning has been blanked and before anything else, so no tool
// builds, charges, toggles or changes the missile.
TEST_F(Tools, WhilePausedOnlyTheWarningIsBlanked) {
    match.flow.paused = true;
    for (int tool = 0; tool < tool_count; ++tool) {
        match.warning.shown = warning_kind::cannot_clear_water;
        apply(tool, land_x, land_y);
        EXPECT_EQ(warning_picture(match.warning.shown), assets.blank_image);
    }
    // The loop ran in the starting mode. This second part repeats the check for a target choice,
    // which would normally charge the funds and send the cursor home.
    match.flow.mode = game_mode::attacking;
    apply(attack, 600, 500);
    EXPECT_EQ(tile(land_x, land_y).kind, tile_kind::land);
    EXPECT_EQ(match.player_1.funds, 100);
    EXPECT_TRUE(match.flow.disable_messages);
    EXPECT_EQ(match.missile.target_x, 0);
    // The cursor is still where apply put it, while an unpaused target choice would have moved it
    // to (100, 150).
    EXPECT_EQ(match.cursor.x, 600);
}

TEST_F(Tools, DuringAFlightTheBoardToolsDoNothing) {
    match.flow.mode = game_mode::attack_launch;
    // Stops before messages, because the toggle does work during a flight, as the test of the
    // toggle shows.
    for (int tool = 0; tool < messages; ++tool) {
        apply(tool, site_x, site_y);
        apply(tool, land_x, land_y);
    }
    EXPECT_EQ(tile(land_x, land_y).kind, tile_kind::land);
    EXPECT_EQ(tile(site_x, site_y).kind, tile_kind::missile_site);
    EXPECT_EQ(match.player_1.funds, 100);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    // The last position applied was the land tile; the cursor staying there shows that no tool
    // took it for a choice of launcher or target.
    EXPECT_EQ(match.cursor.x, land_x);
}

}  // namespace
}  // namespace korvanth::tests
