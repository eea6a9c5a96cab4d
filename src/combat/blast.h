// The blast: the 3 x 3 block round the target takes the missile's damage.
#pragma once

#include "records/tiles.h"

namespace korvanth {

void hit_and_destroy(board1& grid);
void hit_and_destroy(board2& grid);

}  // namespace korvanth
