// Pointing as keys: where a click lands and which keys it becomes.
#include "assist/pointing.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

class Pointing : public game_fixture {};

using enum key;

// The keys are counted from where the cursor stands: sideways steps first, then up or down, one
// for each tile of 50. A click on another tile moves the cursor and presses nothing more; a click
// on the tile already under it becomes z. A point that fits no action gives an empty list.
TEST_F(Pointing, AClickBecomesTheKeysThatDoTheSame) {
    struct case_t {
        const char* name;
        std::function<void()> set;
        double x, y;
        pointer_button button;
        std::vector<key> keys;
    };
    const auto battle = [] { match.flow.shown = screen::battle; };
    const auto aiming = [] {
        match.flow.shown = screen::battle;
        match.flow.mode = game_mode::attacking;
        // Aiming starts at tile (550, 450) on the computer's board, so a click at (610, 460),
        // which lies in tile (600, 450), is one step right.
        match.cursor = {cursor_look::attack, 550, 450};
    };
    const auto primary = pointer_button::primary;
    // Fresh records show the title with its first item chosen and leave the battle cursor on tile
    // (100, 150). From there (210, 120) lies in tile (200, 100): two right, one up. (340, 340)
    // lies in tile (300, 300): four right, three down. At x 149.9 the point is still in the
    // cursor's tile.
    const case_t cases[] = {
        {"the title's first item", [] {}, 425, 330, primary, {enter}},
        {"the title's second item", [] {}, 100, 460, primary, {down, enter}},
        {"back up to the first item", [] { match.menu_index = 1; }, 425, 399, primary, {up, enter}},
        {"the title picture", [] {}, 425, 120, primary, {}},
        {"below the items", [] {}, 425, 520, primary, {}},
        {"the right button on the title", [] {}, 425, 330, pointer_button::secondary, {}},
        {"game over's second item",
         [] { match.flow.shown = screen::game_over; },
         425,
         560,
         primary,
         {down, enter}},
        {"the tile under the cursor", battle, 149.9, 150, primary, {z}},
        {"a tile up and to the right", battle, 210, 120, primary, {right, right, up}},
        {"the board's far corner",
         battle,
         340,
         340,
         primary,
         {right, right, right, right, down, down, down}},
        {"the computer's board while building", battle, 600, 500, primary, {}},
        {"just off player 1's board", battle, 350, 200, primary, {}},
        {"the panel's left half", battle, 700, 100, primary, {comma}},
        {"the panel's right half", battle, 760, 60, primary, {period}},
        {"the right button on the battle", battle, 10, 10, pointer_button::secondary, {escape}},
        {"a target", aiming, 610, 460, primary, {right}},
        {"the target under the cursor", aiming, 560, 460, primary, {z}},
        {"player 1's board while aiming", aiming, 100, 150, primary, {}},
        {"versus, player 2 builds on its own board",
         [] {
             match.flow.shown = screen::battle;
             match.versus = true;
             match.flow.turn = game_turn::player_2;
             // On player 2's turn the right-hand board is the one to build on: (710, 560) lies in
             // tile (700, 550), one up from this cursor.
             match.cursor = {cursor_look::build, 700, 600};
         },
         710,
         560,
         primary,
         {up}},
        {"versus, player 2 aims at player 1's board",
         [] {
             match.flow.shown = screen::battle;
             match.versus = true;
             match.flow.turn = game_turn::player_2;
             match.flow.mode = game_mode::attacking;
             // Aiming swaps the boards: (260, 260) lies in tile (250, 250) on player 1's side, one
             // left of this cursor.
             match.cursor = {cursor_look::attack, 300, 250};
         },
         260,
         260,
         primary,
         {left}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        reset_records();
        // Must follow the reset, which would otherwise wipe the case's screen and cursor.
        c.set();
        EXPECT_EQ(keys_for_point(match, c.x, c.y, c.button), c.keys);
    }
}

// Hovering chooses a menu item by the keys that would, and takes nothing; elsewhere it is no key.
TEST_F(Pointing, HoveringAMenuItemChoosesIt) {
    // None of the expected lists holds enter: hovering moves the choice and stops there. The point
    // at x -5 has the second item's height, so it shows that the width is checked as well.
    const struct {
        const char* name;
        screen shown;
        int chosen;
        double x, y;
        std::vector<key> keys;
    } cases[] = {
        {"the title's second item", screen::title, 0, 425, 450, {down}},
        {"back up to the first", screen::title, 1, 300, 310, {up}},
        {"the item already chosen", screen::title, 1, 425, 450, {}},
        {"the title picture", screen::title, 0, 425, 120, {}},
        {"beside the window", screen::title, 0, -5, 450, {}},
        {"game over's second item", screen::game_over, 0, 425, 560, {down}},
        {"the battle", screen::battle, 0, 100, 150, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_records();
        match.flow.shown = c.shown;
        match.menu_index = c.chosen;
        EXPECT_EQ(keys_for_hover(match, c.x, c.y), c.keys);
    }
}

}  // namespace
}  // namespace korvanth::tests
