// PLACEHOLDER: the enemy messages are being written.
#include "opponent/enemy_messages.h"

namespace korvanth {

void enemy_message(const std::string&) {}

}  // namespace korvanth
