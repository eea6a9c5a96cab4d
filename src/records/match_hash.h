// A fingerprint of the match record, which two games in lockstep compare: equal games, equal
// hashes, and a game that went its own way shows within a second.
#pragma once

#include <cstdint>

#include "records/match_state.h"

namespace korvanth {

// FNV-1a over what the rules keep of the match: screens, turns, money, both boards, the cursor,
// the missile and its interceptors, and the frame counters.
std::uint32_t match_hash(const match_record& m);

}  // namespace korvanth
