// The relay's referee: a match played by the game's own rules with no screen, so that a game
// that went its own way is found. The rules keep one match at a time; each referee lends them
// its own match and its own draws for the frames it runs.
#pragma once

#include <cstdint>
#include <memory>

#include "net/relay_match.h"

namespace korvanth {

// A referee for the match started with `seed`, as the games start it.
std::unique_ptr<referee> make_match_referee(std::uint32_t seed);

}  // namespace korvanth
