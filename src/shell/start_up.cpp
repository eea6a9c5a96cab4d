// PLACEHOLDER: start-up is being written.
#include "shell/start_up.h"

namespace korvanth {

void start_up(media&) {}

}  // namespace korvanth
