// The limits of the battle's frame counters (the counters are in the match record): each rises
// by 1 in a frame where its condition holds, back to 0 at its limit. Every limit is a count of
// frames at 270 a second.
#pragma once

namespace korvanth {

constexpr int warning_limit = 100;
constexpr int funds_limit = 1620;
constexpr int enemy_message_limit = 1620;
constexpr int game_time_limit = 270;
constexpr int attack_limit = 5400;
constexpr int warning_wait_ms = 33;  // a showing warning slows each frame by this much

}  // namespace korvanth
