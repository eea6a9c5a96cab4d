// The held key's repeat.
#include "platform/key_repeat.h"

#include <algorithm>

namespace korvanth {

// Tracks one held key and the time its next repeat is due. A press or new settings restart the
// delay, and each repeat that due() reports schedules the next.
void key_repeat::set(int delay_ms, int interval_ms, std::uint64_t now) {
    delay_ms_ = delay_ms;
    interval_ms_ = interval_ms;
    next_at_ = now + static_cast<std::uint64_t>(std::max(delay_ms, 0));
}

void key_repeat::press(int code, std::uint64_t now) {
    held_ = code;
    next_at_ = now + static_cast<std::uint64_t>(std::max(delay_ms_, 0));
}

void key_repeat::release(int code) {
    // Letting go of an earlier key leaves the newer one repeating.
    if (held_ == code) {
        held_.reset();
    }
}

void key_repeat::release_all() {
    held_.reset();
}

std::optional<int> key_repeat::due(std::uint64_t now) {
    if (delay_ms_ <= 0 || !held_ || now < next_at_) {
        return std::nullopt;
    }
    next_at_ = now + static_cast<std::uint64_t>(std::max(interval_ms_, 1));
    return held_;
}

}  // namespace korvanth
