// PLACEHOLDER: the computer opponent is being written.
#include "opponent/computer.h"

namespace korvanth {

void find_missile(board2&, int) {}
void attack() {}
void computer_build(board2&, int) {}

}  // namespace korvanth
