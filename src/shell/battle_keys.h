// The keys of the battle screen.
#pragma once

#include "platform/media.h"
#include "records/key_answer.h"

namespace korvanth {

// Applies one key press on the battle screen; in versus only for the side whose turn it is
// (`from` names a side's own controller; the keyboard acts for either). Says what became of
// the key, from the branch that decided it.
// in: mode, paused, versus; out: mode, turn, paused, the acting side's funds (z); q: funds,
// scores, time, round
key_answer handle_battle_key(key pressed, input_side from = input_side::on_turn);

}  // namespace korvanth
