// PLACEHOLDER: the blast is being written.
#include "combat/blast.h"

namespace korvanth {

void hit_and_destroy(board1&) {}
void hit_and_destroy(board2&) {}

}  // namespace korvanth
