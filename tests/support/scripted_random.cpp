// Scripted random draws for tests.
#include "support/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/random.h"

namespace korvanth::tests {

// The source holds this object's address, so the object must stay in place while installed;
// copying is deleted for that reason.
scripted_random::scripted_random() {
    set_random_source([this](int low, int high) { return draw(low, high); });
}

scripted_random::~scripted_random() {
    set_random_source(nullptr);
}

void scripted_random::then(int value) {
    script_.push_back(value);
}

void scripted_random::then(std::initializer_list<int> values) {
    script_.insert(script_.end(), values.begin(), values.end());
}

// The script comes first, then the fallback, then a failure that returns low so the game can go
// on. For bounds 0 to 5, a fallback of 9 is clamped to 5, but a scripted 9 fails the test and is
// still returned as 9.
int scripted_random::draw(int low, int high) {
    int value = fallback_;
    if (!script_.empty()) {
        value = script_.front();
        script_.pop_front();
    } else if (!has_fallback_) {
        ADD_FAILURE() << "unscripted random draw between " << low << " and " << high;
        value = low;
    } else {
        value = std::clamp(fallback_, low, high);
    }
    EXPECT_GE(value, low) << "scripted draw below its bounds";
    EXPECT_LE(value, high) << "scripted draw above its bounds";
    made_.push_back({low, high, value});
    return value;
}

}  // namespace korvanth::tests
