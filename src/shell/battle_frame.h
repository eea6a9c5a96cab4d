// The battle screen: one fixed sequence of steps per frame, its counters and its tool table.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "combat/air_defence.h"
#include "platform/media.h"

namespace korvanth {

// Frame counters: each rises by 1 in a frame where its condition holds, back to 0 at its limit.
constexpr int warning_limit = 100;
constexpr int funds_limit = 1620;
constexpr int enemy_message_limit = 1620;
constexpr int game_time_limit = 270;
constexpr int attack_limit = 5400;
constexpr int warning_wait_ms = 33;

extern int warning_image_timer;
extern int funds_timer;
extern int enemy_message_timer;
extern int game_timer;
extern int attack_timer;

// What the cost line shows: a sum of funds, or "N/A" when empty.
extern std::optional<int> current_cost;

// The interceptors and the radar count of the defending board.
extern std::vector<defense_unit> defense_units;
extern int radar_units;

// The value a tool hands to do_tool: the tile image it lays, or a word.
using tool_value = std::variant<const image*, std::string>;

struct tool_entry {
    const image* icon;
    tool_value value;
    std::optional<int> cost;  // empty: "N/A"
};

constexpr int tool_count = 8;
// The tool at an index 0..7 of the build panel.
tool_entry tool_at(int index);

// Sets the counters, the cost line and the defence list to their first values.
void reset_battle_frame_state();

// One frame of the battle screen, everything but presenting it.
void battle_frame();

}  // namespace korvanth
