// The limiter on the final mix.
#include "platform/mix_levels.h"

#include <algorithm>
#include <cmath>

namespace korvanth {

namespace {
constexpr float release_seconds = 0.1f;
}

float volume_gain(int percent) {
    return static_cast<float>(std::clamp(percent, 0, 100)) / 100;
}

peak_limiter::peak_limiter(int frequency, int channels, float volume)
    : channels_(static_cast<std::size_t>(std::max(channels, 1))),
      volume_(volume),
      release_(std::exp(-1.0f / (release_seconds * static_cast<float>(std::max(frequency, 1))))) {}

void peak_limiter::process(float* samples, std::size_t count) {
    const std::size_t width = channels_;
    if (volume_ != 1) {
        for (std::size_t at = 0; at < count; ++at) {
            samples[at] *= volume_;
        }
    }
    for (std::size_t at = 0; at + width <= count; at += width) {
        float peak = 0;
        for (std::size_t c = 0; c < width; ++c) {
            peak = std::max(peak, std::abs(samples[at + c]));
        }
        held_peak_ = std::max(peak, held_peak_ * release_);
        if (held_peak_ > mix_ceiling) {
            // The held peak is at least this frame's, so the frame lands at or under the ceiling.
            const float gain = mix_ceiling / held_peak_;
            for (std::size_t c = 0; c < width; ++c) {
                samples[at + c] *= gain;
            }
        }
    }
}

}  // namespace korvanth
