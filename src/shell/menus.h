// The three menu screens and the flow between battles and rounds.
#pragma once

#include <string>
#include <vector>

#include "records/match_state.h"
#include "shell/screen_events.h"

namespace korvanth {

// The rules of a menu screen's frame (`shown` is the title or an end screen): Up and Down move
// the selection, Return selects the item at match.menu_index (see select_menu). A quit
// request, or "Resign!", ends the frame at once. Needs no media layer.
frame_end menu_rules(screen shown, const std::vector<input_event>& events);
// Draws the menu screen `shown` as the match now stands.
void draw_menu(screen shown);

// Applies the item at match.menu_index; only the list's length is read.
// in: shown, match.player_1.score; out: turn, match.player_1.funds, both scores (a beaten
// level)
// Quits on "Resign!".
frame_end select_menu(int index, const std::vector<std::string>& menu_items);

// Where a menu screen's items stand: item i is drawn centred at y = top + 100 i, in rows
// of 100 pixels; none for the battle screen.
struct menu_place {
    double top = 0;
    int items = 0;
};
constexpr double menu_row_height = 100;
menu_place menu_place_of(screen shown);
}  // namespace korvanth
