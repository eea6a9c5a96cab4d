// The screen cells against the plain way of drawing: a small window of numbered pixels is
// drawn both ways through many random frames and must end every frame the same. And a frame
// that repeats the one before writes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/sdl/screen_cells.h"

namespace korvanth {
namespace {

constexpr int width = 23;
constexpr int height = 17;
constexpr int cell = 5;

// A window of pixels; a blend mixes the old pixel in, so order and repeats show.
struct pixels {
    std::vector<std::uint32_t> at = std::vector<std::uint32_t>(width * height, 0xdead);

    template <class Paint>
    void paint(cell_box b, Paint colour_at) {
        for (int y = std::max(b.y, 0); y < std::min(b.y + b.h, height); ++y) {
            for (int x = std::max(b.x, 0); x < std::min(b.x + b.w, width); ++x) {
                at[y * width + x] = colour_at(x, y, at[y * width + x]);
            }
        }
    }
    void fill(cell_box b, std::uint32_t rgb) {
        paint(b, [rgb](int, int, std::uint32_t) { return rgb; });
    }
    void blend(cell_box b, std::uint32_t tint) {
        paint(b, [tint](int, int, std::uint32_t old) { return old * 31 + tint; });
    }
    // Picture `number`'s pixel (x, y) of its own, placed with its top left at `area`.
    void copy(cell_box area, cell_box part, std::uint32_t number) {
        paint(part, [&](int x, int y, std::uint32_t) {
            return number * 1000003 + static_cast<std::uint32_t>((y - area.y) * 64 + x - area.x);
        });
    }
};

bool inside(cell_box inner, cell_box outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

TEST(screen_cells, random_frames_end_with_the_pixels_of_filling_and_drawing_everything) {
    std::mt19937 random(20261217);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Each opaque picture has one size, as a texture does.
    const cell_box sizes[] = {{0, 0, 10, 10}, {0, 0, 5, 5}, {0, 0, 7, 12}, {0, 0, 23, 3}};
    screen_cells cells(width, height, cell);
    pixels plain;
    pixels cut;
    std::uint32_t rgb = 0;  // the last fill's colour
    for (int frame = 0; frame < 3000; ++frame) {
        if (below(40) == 0) {  // a new surface: nothing on it can be trusted
            cells.forget();
            plain.fill({0, 0, width, height}, 0xbad0 + frame);
            cut.fill({0, 0, width, height}, 0xbad0 + frame);
        }
        const int fills = below(10) == 0 ? below(3) : 1;  // now and then none, or two
        for (int f = 0; f < fills; ++f) {
            rgb = below(8) == 0 ? 2 : 1;
            cells.begin_fill(rgb);
            plain.fill({0, 0, width, height}, rgb);
        }
        const int draws = below(7);
        for (int d = 0; d < draws; ++d) {
            // Often the same few places, as boards are; sometimes partly off the window.
            const int x = below(3) == 0 ? below(30) - 6 : 5 * below(4);
            const int y = below(3) == 0 ? below(24) - 6 : 5 * below(3);
            if (below(3) == 0) {
                const cell_box area{x, y, 1 + below(9), 1 + below(9)};
                const auto tint = static_cast<std::uint32_t>(below(3));
                if (rgb != 0 && cells.shows_only_fill(area)) {
                    // Blended on the plain colour beforehand, and copied: one picture for
                    // each tint on each colour.
                    const auto plan = cells.before_copy(100 + tint * 8 + rgb, area);
                    for (const cell_box& b : plan.fills) {
                        cut.fill(b, rgb);
                    }
                    for (const cell_box& b : plan.copies) {
                        cut.fill(b, rgb * 31 + tint);
                    }
                } else {
                    for (const cell_box& b : cells.before_blend(area)) {
                        cut.fill(b, rgb);
                    }
                    cut.blend(area, tint);
                }
                plain.blend(area, tint);
            } else {
                const auto number = static_cast<std::uint32_t>(1 + below(4));
                const cell_box area{x, y, sizes[number - 1].w, sizes[number - 1].h};
                const auto plan = cells.before_copy(number, area);
                for (const cell_box& b : plan.fills) {
                    cut.fill(b, rgb);
                }
                for (const cell_box& b : plan.copies) {
                    ASSERT_TRUE(inside(b, area)) << "frame " << frame;
                    cut.copy(area, b, number);
                }
                plain.copy(area, area, number);
            }
        }
        for (const cell_box& b : cells.finish()) {
            cut.fill(b, rgb);
        }
        ASSERT_EQ(cut.at, plain.at) << "frame " << frame;
    }
}

TEST(screen_cells, a_frame_like_the_one_before_writes_nothing_but_where_it_blends) {
    screen_cells cells(50, 40, 10);
    auto frame = [&cells](int& pixels_written) {
        pixels_written = 0;
        auto count = [&pixels_written](const std::vector<cell_box>& boxes) {
            for (const cell_box& b : boxes) {
                pixels_written += b.w * b.h;
            }
        };
        cells.begin_fill(7);
        const auto tile = cells.before_copy(1, {10, 10, 20, 20});
        count(tile.fills);
        count(tile.copies);
        count(cells.before_blend({32, 2, 6, 6}));  // a text on the background
        count(cells.finish());
    };
    int first = 0;
    frame(first);
    EXPECT_EQ(first, 50 * 40);  // everything filled or copied once
    int second = 0;
    frame(second);
    EXPECT_EQ(second, 10 * 10);  // only the cell under the text is filled again
}

}  // namespace
}  // namespace korvanth
