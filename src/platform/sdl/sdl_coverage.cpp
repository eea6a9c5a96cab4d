// Measuring a picture's transparent margins and its opaque core.
#include "platform/sdl/sdl_coverage.h"

#include <algorithm>
#include <vector>

namespace korvanth {

namespace {

// A core smaller than this is not worth a draw of its own.
constexpr int smallest_core = 400;

Uint8 alpha_at(const SDL_Surface* pixels, int x, int y) {
    const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
    return static_cast<Uint8>(reinterpret_cast<const Uint32*>(row)[x] >> 24);
}

SDL_Rect visible_box(const SDL_Surface* pixels) {
    int left = pixels->w, right = -1, top = pixels->h, bottom = -1;
    for (int y = 0; y < pixels->h; ++y) {
        for (int x = 0; x < pixels->w; ++x) {
            if (alpha_at(pixels, x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {0, 0, 0, 0};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// The largest box of fully opaque pixels: for each row, the heights of opaque columns ending
// there, and the largest rectangle under that histogram.
SDL_Rect largest_opaque_box(const SDL_Surface* pixels) {
    std::vector<int> height(static_cast<std::size_t>(pixels->w), 0);
    std::vector<int> stack;
    SDL_Rect best{0, 0, 0, 0};
    for (int y = 0; y < pixels->h; ++y) {
        for (int x = 0; x < pixels->w; ++x) {
            auto& h = height[static_cast<std::size_t>(x)];
            h = alpha_at(pixels, x, y) == SDL_ALPHA_OPAQUE ? h + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= pixels->w; ++x) {
            const int h = x < pixels->w ? height[static_cast<std::size_t>(x)] : 0;
            while (!stack.empty() && height[static_cast<std::size_t>(stack.back())] >= h) {
                const int top = height[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (top * (x - left) > best.w * best.h) {
                    best = {left, y - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace

coverage measure_coverage(const SDL_Surface* pixels) {
    coverage c;
    c.visible = visible_box(pixels);
    if (c.visible.w == 0) {
        return c;
    }
    const SDL_Rect core = largest_opaque_box(pixels);
    if (core.w * core.h >= smallest_core) {
        c.core = core;
    }
    return c;
}

}  // namespace korvanth
