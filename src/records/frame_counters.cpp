// The battle's frame counters.
#include "records/frame_counters.h"

namespace korvanth {

int warning_image_timer = 0;
int funds_timer = 0;
int enemy_message_timer = 0;
int game_timer = 0;
int attack_timer = 0;

}  // namespace korvanth
