// Start-up: the media layer, the window, every asset and the first values of the match.
#pragma once

#include "platform/media.h"

namespace korvanth {

constexpr int window_width = 850;
constexpr int window_height = 750;
constexpr int frames_per_second = 270;

// Loads everything and gives the match its first values. Throws media_error on failure.
void start_up(media& m);

}  // namespace korvanth
