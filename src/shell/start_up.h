// Start-up: the media layer, the window, every asset and the first values of the match.
#pragma once

#include <functional>

#include "platform/media.h"

namespace korvanth {

constexpr int window_width = 850;
constexpr int window_height = 750;

// Loads everything and gives the match its first values. Throws media_error on failure.
void start_up(media& m);

// Gives every record of the game its first value: both boards for round 0 (16 random draws),
// then, once `finish_loading` has run, the cursor, match state, scores, funds, missile record,
// warning slot, counters, cost line, defence list and both indices. The tile images must be
// loaded, and the rest of the catalogue too unless `finish_loading` loads it. Start-up and
// every test fixture go through here.
// out: every record; 16 random draws
void set_first_values(const std::function<void()>& finish_loading = {});

}  // namespace korvanth
