// PLACEHOLDER: the battle keys are being written.
#include "shell/battle_keys.h"

namespace korvanth {

int tool_image_list_index = 0;

void handle_battle_key(key) {}

}  // namespace korvanth
