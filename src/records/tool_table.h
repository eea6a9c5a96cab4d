// The build panel's eight tools and the one selected.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/media.h"

namespace korvanth {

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

// The selected tool, 0..7; wrapped at every change.
extern int tool_image_list_index;

}  // namespace korvanth
