// Uniform draws from a Mersenne twister seeded once from the system's entropy.
#include "platform/random.h"

#include <random>

namespace korvanth {

namespace {
random_source replacement;

std::mt19937& engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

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
