// The keys of the battle screen.
#pragma once

#include "platform/media.h"

namespace korvanth {

// Applies one key press on the battle screen.
void handle_battle_key(key pressed);

}  // namespace korvanth
