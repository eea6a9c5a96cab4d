// The page's copy of the font (tools/page-font, made by the web build) draws every text of the
// game exactly as the whole font does: the same boxes, the same ink, pixel for pixel.
#ifdef KORVANTH_PAGE_FONT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/web_text.h"

namespace korvanth::tests {
namespace {

// Every printable ASCII sign beside every other, both ways round, and the game's own texts.
std::vector<std::string> lines() {
    std::vector<std::string> all = {"Declare War!",          "Resign!",    "Messages Disabled",
                                    "Computer's Score: -12", "Cost: $N/A", "v0.8"};
    for (char first = ' '; first <= '~'; ++first) {
        std::string line;
        for (char second = ' '; second <= '~'; ++second) {
            line += {first, second};
        }
        all.push_back(line + first);
    }
    return all;
}

TEST(PageFont, DrawsEveryTextAsTheWholeFont) {
    const std::vector<std::string> texts = lines();
    for (const int size : {20, 25, 30, 50, 80, 120}) {  // every size the game opens
        SCOPED_TRACE(size);
        const text_face whole(KORVANTH_ASSETS_DIR "/fonts/Andika-R.ttf", size);
        const text_face page(KORVANTH_PAGE_FONT, size);
        EXPECT_EQ(page.line_height(), whole.line_height());
        for (const std::string& words : texts) {
            const pixel_picture expected = whole.render(words, {255, 255, 255});
            const pixel_picture drawn = page.render(words, {255, 255, 255});
            ASSERT_EQ(drawn.width, expected.width) << words;
            ASSERT_EQ(drawn.height, expected.height) << words;
            ASSERT_TRUE(drawn.pixels == expected.pixels) << words;
        }
    }
}

}  // namespace
}  // namespace korvanth::tests
#endif
