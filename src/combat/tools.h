// Player 1's eight tools, applied at the cursor by key z.
#pragma once

#include "records/key_answer.h"
#include "records/tiles.h"
#include "records/tool_table.h"

namespace korvanth {

// Applies a tool: builds, destroys, upgrades, clears, toggles messages, or leads an attack
// through the choice of a launcher and a target; says what became of the key.
// in: paused, mode; out: mode, match.player_1.funds; no sound
key_answer do_tool(board1& own_map, tool chosen, board2& enemy_map);
// The same for player 2 in versus: its own board, its funds, its cursor homes turned half a
// turn, its missile flying as the computer's does.
// in: paused, mode; out: mode, match.player_2.funds; no sound
key_answer do_tool(board2& own_map, tool chosen, board1& enemy_map);

}  // namespace korvanth
