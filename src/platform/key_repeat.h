// The game's own auto-repeat of a held key: the media layers feed it presses and releases and
// ask it, once per frame, whether the held key is due to repeat.
#pragma once

#include <cstdint>
#include <optional>

namespace korvanth {

class key_repeat {
  public:
    // Times in milliseconds on the layer's own clock. A delay of 0 switches repeating off.
    void set(int delay_ms, int interval_ms, std::uint64_t now);
    // A new press of the key with this code (the layer's own number for it).
    void press(int code, std::uint64_t now);
    void release(int code);
    void release_all();  // the window lost the keyboard
    // The held key's code when it repeats now; at most once per call, so a stalled frame
    // does not release a burst.
    std::optional<int> due(std::uint64_t now);

  private:
    int delay_ms_ = 0;
    int interval_ms_ = 0;
    std::optional<int> held_;
    std::uint64_t next_at_ = 0;
};

}  // namespace korvanth
