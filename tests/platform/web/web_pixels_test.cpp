// Blending in the browser's frame: the arithmetic of the desktop's blitter, and clipping.
#include <gtest/gtest.h>

#include "platform/web/web_pixels.h"

namespace korvanth::tests {
namespace {

// Checks the pixel work beneath the web layer against results worked out by hand: blending one
// pixel, cutting and mirroring pictures, and finding the rows to send again.
TEST(WebPixels, BlendingAddsTheSharesOfPictureAndScreenEachRoundedDown) {
    struct blend_case {
        rgba source;
        rgba under;
        rgba expected;
    };
    // Each share is divided by 256: at alpha 128, red gives 255 * 128 / 256 = 127 and green 255 *
    // 127 / 256 = 126. Opaque and clear need their own cases, since the same sum would turn an
    // opaque 9 into 8.
    const blend_case table[] = {
        {pixel_of(9, 8, 7, 255), pixel_of(1, 2, 3), pixel_of(9, 8, 7)},    // opaque: copied
        {pixel_of(9, 8, 7, 0), pixel_of(255, 2, 3), pixel_of(255, 2, 3)},  // clear: untouched
        {pixel_of(255, 0, 0, 128), pixel_of(0, 255, 0), pixel_of(127, 126, 0)},
        {pixel_of(255, 255, 255, 1), pixel_of(255, 255, 255), pixel_of(253, 253, 253)},
        {pixel_of(0, 0, 0, 2), pixel_of(100, 100, 100), pixel_of(98, 98, 98)},
        {pixel_of(200, 100, 10, 254), pixel_of(10, 10, 200), pixel_of(198, 99, 9)},
    };
    for (const blend_case& c : table) {
        EXPECT_EQ(blend_pixel(c.source, c.under), c.expected) << std::hex << c.source;
    }
}

TEST(WebPixels, PicturesPartlyOffTheFrameAreCut) {
    pixel_frame frame(4, 3);
    frame.fill({0, 0, 0});
    const pixel_picture square{2, 2, std::vector<rgba>(4, pixel_of(9, 9, 9))};
    // Only the square's bottom right pixel lands, at (0, 0). The next draw leaves its top left
    // pixel at (3, 2), and the third leaves nothing.
    frame.draw(square, -1, -1);
    frame.draw(square, 3, 2);
    frame.draw(square, 10, 10);
    const rgba black = pixel_of(0, 0, 0);
    const rgba grey = pixel_of(9, 9, 9);
    const rgba expected[3][4] = {
        {grey, black, black, black}, {black, black, black, black}, {black, black, black, grey}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(frame.at(x, y), expected[y][x]) << x << "," << y;
        }
    }
    const pixel_picture row{3, 1, {pixel_of(1, 0, 0), pixel_of(2, 0, 0), pixel_of(3, 0, 0)}};
    EXPECT_EQ(mirrored(row).pixels,
              (std::vector<rgba>{row.pixels[2], row.pixels[1], row.pixels[0]}));
}

TEST(WebPixels, OnlyTheRowsThatChangedGoToTheCanvasAgain) {
    pixel_frame frame(3, 6);
    frame.fill({1, 1, 1});
    std::vector<rgba> on_canvas;
    EXPECT_EQ(take_changed_rows(frame, on_canvas).end, 6) << "the first picture goes whole";
    const row_span same = take_changed_rows(frame, on_canvas);
    // Rows run from first up to but not including end, so equal values mean nothing to send.
    EXPECT_EQ(same.first, same.end);
    const pixel_picture dot{1, 1, {pixel_of(9, 9, 9)}};
    frame.draw(dot, 2, 1);
    frame.draw(dot, 0, 3);
    const row_span changed = take_changed_rows(frame, on_canvas);
    // Rows 1 and 3 changed, and the single span 1 to 4 carries unchanged row 2 along.
    EXPECT_EQ(changed.first, 1);
    EXPECT_EQ(changed.end, 4);
    EXPECT_EQ(on_canvas[3 * 3 + 0], pixel_of(9, 9, 9)) << "the copy follows the picture";
    const row_span again = take_changed_rows(frame, on_canvas);
    EXPECT_EQ(again.first, again.end);
}

}  // namespace
}  // namespace korvanth::tests
