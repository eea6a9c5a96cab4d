// PLACEHOLDER: the build tools are being written.
#include "combat/tools.h"

namespace korvanth {

void do_tool(board1&, const tool_value&, board2&) {}

}  // namespace korvanth
