// Fitting the first window to the screen's usable area.
#include "platform/window_fit.h"

#include <algorithm>

namespace korvanth {

window_fit fit_window(int wanted, int width, int height, int room_width, int room_height) {
    window_fit fit{.scale = wanted, .width = width * wanted, .height = height * wanted};
    if (room_width <= 0 || room_height <= 0) {
        return fit;
    }
    int scale = wanted;
    // Tries whole scales downwards: 800 x 700 wanted at 3 in 1920 x 1080 fails at 3 and 2 and
    // stops at 1.
    while (scale > 0 && (width * scale > room_width || height * scale > room_height)) {
        --scale;
    }
    if (scale == wanted) {
        return fit;
    }
    // Needed only when the loop ends at 0. The tighter side decides, keeping the proportions: 800
    // x 700 in 600 x 350 shrinks by 0.5 to 400 x 350.
    const double shrink = std::min(static_cast<double>(room_width) / width,
                                   static_cast<double>(room_height) / height);
    fit.scale = std::max(scale, 1);
    fit.width = scale > 0 ? width * scale : static_cast<int>(width * shrink);
    fit.height = scale > 0 ? height * scale : static_cast<int>(height * shrink);
    fit.smaller = true;
    return fit;
}

}  // namespace korvanth
