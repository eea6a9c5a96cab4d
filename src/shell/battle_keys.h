// The keys of the battle screen.
#pragma once

#include "platform/media.h"

namespace korvanth {

// The selected tool, 0..7; wrapped at every change.
extern int tool_image_list_index;

// Applies one key press on the battle screen.
void handle_battle_key(key pressed);

}  // namespace korvanth
