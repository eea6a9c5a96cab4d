// Uniform draws from a Mersenne twister, seeded from the system's entropy or from a given seed.
// The draw from the twister's 32-bit output to a range is our own, not the standard library's
// distribution, whose numbers differ between libraries: a seed gives the same game on every build.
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
    return draw_between(engine(), low, high);
}

int draw_between(std::mt19937& twister, int low, int high) {
    // The outputs below `2^32 mod span` are thrown back, so every number of the range is
    // reached from equally many outputs; a span of 2^32 wraps to 0 and takes any output.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
    const std::uint32_t thrown_back = span == 0 ? 0 : (0u - span) % span;
    std::uint32_t output = 0;
    do {
        output = static_cast<std::uint32_t>(twister());
    } while (output < thrown_back);
    const std::uint32_t offset = span == 0 ? output : output % span;
    return static_cast<int>(static_cast<std::int64_t>(low) + offset);
}

void set_random_source(random_source source) {
    replacement = std::move(source);
}

}  // namespace korvanth
