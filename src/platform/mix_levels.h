// How loud the sounds leave the game: the channel volume and the limiter on the final mix.
#pragma once

#include <cstddef>

namespace korvanth {

// Sounds playing at once: enough that launches, interceptors, blasts and a message overlap; a
// sound started with every channel busy is dropped, on the desktop and in the page alike.
inline constexpr int mixer_channels = 32;

// Every effect and message is normalised to peak at -1 dBFS. A launch, four interceptor
// launches, an interceptor hit and a blast starting together sum to +13.0 dBFS; at 25 of 128
// (-14.2 dB) that pile-up still peaks below the limiter's ceiling, so the limiter leaves it
// alone. Effects and messages share the volume: they are about equally loud already.
inline constexpr int channel_volume = 25;

// No sample leaves the mix above -1 dBFS, whatever piles up (a blast repeated in 30 frames).
inline constexpr float mix_ceiling = 0.891f;

// The player's volume (0 to 100 percent) as a gain on the amplitude: 30 is about -10 dB.
float volume_gain(int percent);

// A peak limiter for interleaved float samples: the gain drops at once when the mix would
// pass the ceiling and comes back over about a tenth of a second. A mix that stays under the
// ceiling passes through unchanged. The player's volume is applied first, so that no setting
// can take the mix past the ceiling.
class peak_limiter {
  public:
    peak_limiter(int frequency, int channels, float volume = 1);
    void process(float* samples, std::size_t count);

  private:
    std::size_t channels_;
    float volume_;
    float release_;        // how much of the held peak is kept from one frame to the next
    float held_peak_ = 0;  // the loudest recent frame, fading at the release rate
};

}  // namespace korvanth
