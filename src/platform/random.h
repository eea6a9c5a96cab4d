// The game's one source of chance: uniform whole numbers between two inclusive bounds.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace korvanth {

// A uniform whole number from low to high, both included.
int random_between(int low, int high);

// The real source's draw, on any twister: the same outputs give the same numbers on every
// build and standard library. `low` must not be above `high`.
int draw_between(std::mt19937& twister, int low, int high);

// A seed drawn from the system's entropy, for a game started without one.
std::uint32_t seed_from_system();
// Starts the real source afresh from `seed`: the same seed gives the same draws.
void seed_random(std::uint32_t seed);

// Replaces the source (tests script it); an empty function restores the real one.
using random_source = std::function<int(int low, int high)>;
void set_random_source(random_source source);

}  // namespace korvanth
