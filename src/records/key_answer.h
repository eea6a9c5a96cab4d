// What became of a battle key: it did what it says, or the branch of the rules that turned it
// away says why. The keys hand it up with the frame; the assist words it.
#pragma once

#include <cstdint>

namespace korvanth {

enum class key_answer : std::uint8_t {
    done,                  // it did what it says
    warned,                // a tool turned the tile down: the warning slot says why
    other_sides_turn,      // versus: a controller of the side not on turn
    paused,                // z while the battle is paused
    in_flight,             // z or Escape while a missile flies
    off_own_board,         // z with no tile of the acting side's board under the cursor
    no_target,             // z choosing a target, the cursor on no tile of the other board
    no_target_sent_home,   // the same, and the cursor went back to its home tile
    nothing_to_call_off,   // Escape with neither a launcher nor a target being chosen
    turn_given_already,    // Return on the computer's turn
    turn_held_already,     // 1 on player 1's own turn
    one_in_versus,         // 1 in a match of two, where it takes nothing back
    cursor_there_already,  // r or b with the cursor (and the mode) already where it brings them
    unknown_key,           // a key the battle does not use
};

// A key so answered left the match record as it found it, but for the warning slot.
constexpr bool did_nothing(key_answer answer) {
    return answer != key_answer::done && answer != key_answer::no_target_sent_home;
}

}  // namespace korvanth
