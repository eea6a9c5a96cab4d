// Uniform draws from a Mersenne twister, seeded from the system's entropy or from a given seed.
#include "platform/random.h"

#include <random>

namespace korvanth {

namespace {
random_source replacement;

std::mt19937& engine() {
    static std::mt19937 generator{seed_from_system()};
    return generator;
}
}  // namespace

std::uint32_t seed_from_system() {
    return std::random_device{}();
}

void seed_random(std::uint32_t seed) {
    engine().seed(seed);
}

int random_between(int low, int high) {
    if (replacement) {
        return replacement(low, high);
    }
    return std::uniform_int_distribution<int>(low, high)(engine());
}

void set_random_source(random_source source) {
    replacement = std::move(source);
}

}  // namespace korvanth
