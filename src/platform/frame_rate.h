// The game's pace, the one figure the game, the relay and the page all count time in.
#pragma once

namespace korvanth {

// Game frames in a second: every timer, delay and count of the rules is in these frames.
inline constexpr int frames_per_second = 270;

}  // namespace korvanth
