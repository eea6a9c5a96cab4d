// The browser's picture: one frame of pixels in memory, drawn as the desktop draws its window,
// and handed whole to the page's canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media.h"

namespace korvanth {

// Pixels in the canvas's byte order (R, G, B, A), read as one little-endian word each.
using rgba = std::uint32_t;

constexpr rgba pixel_of(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return rgba{r} | (rgba{g} << 8) | (rgba{b} << 16) | (rgba{a} << 24);
}

// A picture with straight (not premultiplied) alpha, as decoded from its file.
struct pixel_picture {
    int width = 0;
    int height = 0;
    std::vector<rgba> pixels;  // row by row, width * height
    bool opaque = false;       // every pixel: drawn by copying rows
};

// Decodes a PNG file. Throws media_error naming the file and the decoder's reason.
pixel_picture decode_picture_file(const std::string& path);
// A left-right mirror.
pixel_picture mirrored(const pixel_picture& source);

// One pixel of `source` blended over `under`, by the arithmetic of the desktop's software
// renderer: a fully opaque pixel is copied, a clear one leaves the screen alone, and the rest
// give each channel source * alpha / 256 + under * (255 - alpha) / 256, both rounded down.
rgba blend_pixel(rgba source, rgba under);

// The frame being drawn, always opaque.
class pixel_frame {
  public:
    pixel_frame(int width, int height);

    void fill(colour c);
    // The picture blended with its top-left corner at (left, top); what falls outside is cut.
    void draw(const pixel_picture& picture, int left, int top);

    int width() const { return width_; }
    int height() const { return height_; }
    const rgba* pixels() const { return pixels_.data(); }
    rgba at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

  private:
    int width_;
    int height_;
    std::vector<rgba> pixels_;
};

// The rows from `first` up to `end` in which `frame` differs from `previous`, which then
// becomes a copy of it: only they need to reach the canvas again. Nothing changed: first == end.
struct row_span {
    int first = 0;
    int end = 0;
};
row_span take_changed_rows(const pixel_frame& frame, std::vector<rgba>& previous);

}  // namespace korvanth
