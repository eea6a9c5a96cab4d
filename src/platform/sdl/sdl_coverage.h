// Which pixels of a picture can be drawn cheaply: the box outside which everything is fully
// transparent (nothing to draw there), and a large fully opaque box inside it (copied, not
// blended). Both give the same pixels as blending the whole picture.
#pragma once

#include <SDL.h>

namespace korvanth {

struct coverage {
    SDL_Rect visible{0, 0, 0, 0};  // empty: the picture is fully transparent
    SDL_Rect core{0, 0, 0, 0};     // empty: no opaque box worth copying on its own
};

// `pixels` is in SDL_PIXELFORMAT_ARGB8888.
coverage measure_coverage(const SDL_Surface* pixels);

}  // namespace korvanth
