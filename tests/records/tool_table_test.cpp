// The build panel's tools: their order, icons and the prices the cost line shows.
#include "records/tool_table.h"

#include <gtest/gtest.h>

#include "shell/catalogue.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

using ToolTable = game_fixture;

TEST_F(ToolTable, EachIndexHasItsToolIconAndPrice) {
    struct panel_entry {
        tool expected;
        const image* icon;
        std::optional<int> cost;
    };
    const panel_entry panel[tool_count] = {
        {tool::build_aa_site, assets.build_a, 20},
        {tool::build_radar, assets.build_r, 50},
        {tool::build_missile_site, assets.build_m, 20},
        {tool::destroy, assets.build_destroy, {}},
        {tool::upgrade, assets.build_upgrade, 50},
        {tool::clear, assets.build_clear, {}},
        {tool::attack, assets.build_attack, {}},
        {tool::toggle_messages, assets.build_messages, {}},
    };
    for (int index = 0; index < tool_count; ++index) {
        SCOPED_TRACE(index);
        const tool chosen = tool_at(index);
        EXPECT_EQ(chosen, panel[index].expected);
        EXPECT_EQ(icon_of(chosen), panel[index].icon);
        EXPECT_EQ(shown_cost(chosen), panel[index].cost);
    }
    // A stray index falls on the panel's last entry, as the keys never let it.
    EXPECT_EQ(tool_at(-1), tool::toggle_messages);
    EXPECT_EQ(tool_at(tool_count), tool::toggle_messages);
}

}  // namespace
}  // namespace korvanth::tests
