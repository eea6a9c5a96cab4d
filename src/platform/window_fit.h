// The first window's size on the desktop: the player's --scale where the screen has room for
// it, else the largest whole scale that fits, else the plain picture made smaller.
#pragma once

namespace korvanth {

struct window_fit {
    int scale = 1;  // the whole scale the window opens at (1 when even that is too big)
    int width = 0;  // the window's size in screen pixels
    int height = 0;
    bool smaller = false;  // less than asked for: the player is told
};

// The window for a picture of `width` x `height` at `wanted` scale on a usable area of
// `room_width` x `room_height`; an area of no size (the screen does not say) fits anything.
window_fit fit_window(int wanted, int width, int height, int room_width, int room_height);

}  // namespace korvanth
