// Drawing into the browser's frame, pixel for pixel as the desktop draws.
#include "platform/web/web_pixels.h"

#include <algorithm>

#include <stb_image.h>

namespace korvanth {

namespace {

// One channel (at `shift`): the source's share and the screen's share, each rounded down, as
// the desktop's SIMD blitter adds them.
rgba blend_channel(rgba source, rgba under, rgba alpha, int shift) {
    const rgba s = (source >> shift) & 0xff;
    const rgba d = (under >> shift) & 0xff;
    // The two weights add up to 255 at most, so the sum stays within eight bits and cannot spill
    // into the next channel. With s 200, d 100 and alpha 128: 25600 >> 8 is 100, 12700 >> 8 is 49,
    // together 149.
    return (((s * alpha) >> 8) + ((d * (255 - alpha)) >> 8)) << shift;
}

}  // namespace

pixel_picture decode_picture_file(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the loop below can step
    // by four bytes and read p[3].
    stbi_uc* decoded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (decoded == nullptr) {
        const char* reason = stbi_failure_reason();
        throw media_error(path + ": " + (reason != nullptr ? reason : "cannot be decoded"));
    }
    pixel_picture picture{width, height, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
        const stbi_uc* p = decoded + at * 4;
        picture.pixels[at] = pixel_of(p[0], p[1], p[2], p[3]);
    }
    stbi_image_free(decoded);
    // Lets pixel_frame::draw copy whole rows instead of blending; one pixel with alpha below 255
    // turns that off for the whole picture.
    picture.opaque = std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                 [](rgba p) { return p >> 24 == 255; });
    return picture;
}

pixel_picture mirrored(const pixel_picture& source) {
    // The copy brings the size and the opaque flag along; reversing pixels within a row changes
    // neither.
    pixel_picture copy = source;
    for (int y = 0; y < copy.height; ++y) {
        auto row = copy.pixels.begin() + static_cast<std::ptrdiff_t>(y) * copy.width;
        std::reverse(row, row + copy.width);
    }
    return copy;
}

rgba blend_pixel(rgba source, rgba under) {
    const rgba alpha = source >> 24;
    if (alpha == 255) {
        return source;
    }
    // Both ends return early because the rounding would darken them: at alpha 0, an under value of
    // 100 would come out as 25500 >> 8, that is 99.
    if (alpha == 0) {
        return under;
    }
    return blend_channel(source, under, alpha, 0) | blend_channel(source, under, alpha, 8) |
           blend_channel(source, under, alpha, 16) | (rgba{255} << 24);
}

pixel_frame::pixel_frame(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              pixel_of(0, 0, 0)) {}

void pixel_frame::fill(colour c) {
    std::fill(pixels_.begin(), pixels_.end(), pixel_of(c.r, c.g, c.b));
}

void pixel_frame::draw(const pixel_picture& picture, int left, int top) {
    // Clips to the frame: a picture 10 wide at left -3 gives x0 0 and x1 at most 7, and each row
    // is read from its column 3.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + picture.width, width_);
    const int y1 = std::min(top + picture.height, height_);
    for (int y = y0; y < y1; ++y) {
        const rgba* from = picture.pixels.data() +
                           static_cast<std::ptrdiff_t>(y - top) * picture.width + (x0 - left);
        rgba* to = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ + x0;
        if (picture.opaque) {
            std::copy(from, from + (x1 - x0), to);
            continue;
        }
        for (int x = x0; x < x1; ++x, ++from, ++to) {
            *to = blend_pixel(*from, *to);
        }
    }
}

row_span take_changed_rows(const pixel_frame& frame, std::vector<rgba>& previous) {
    const auto width = static_cast<std::size_t>(frame.width());
    const std::size_t size = width * static_cast<std::size_t>(frame.height());
    // With no earlier copy of this size there is nothing to compare, so every row counts as
    // changed.
    if (previous.size() != size) {
        previous.assign(frame.pixels(), frame.pixels() + size);
        return {0, frame.height()};
    }
    auto row_differs = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        return !std::equal(frame.pixels() + at, frame.pixels() + at + width, previous.data() + at);
    };
    int first = 0;
    while (first < frame.height() && !row_differs(first)) {
        ++first;
    }
    int end = frame.height();
    // The span is half-open and has no gaps: changes in rows 3 and 7 give {3, 8}. With no change,
    // first has reached the height and the span is empty.
    while (end > first && !row_differs(end - 1)) {
        --end;
    }
    const std::size_t from = static_cast<std::size_t>(first) * width;
    const std::size_t to = static_cast<std::size_t>(end) * width;
    // Rows outside the span already match, so this makes `previous` equal to the frame for the
    // next call.
    std::copy(frame.pixels() + from, frame.pixels() + to, previous.data() + from);
    return {first, end};
}

}  // namespace korvanth
