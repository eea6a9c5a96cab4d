// The text cache both media layers keep: a line is rendered once while frames keep drawing
// it, and goes once they stop.
#include "platform/text_cache.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvanth {
namespace {

// A line's handle tells which rendering made it: its width.
struct line_handle : image {
    const int* pixels = nullptr;
};

class TextCache : public ::testing::Test {
  protected:
    // The line's rendering number; 0 when none was made (a frame not shown).
    int line(const font* face, std::string_view words, colour c, bool shown = true) {
        const image* found = cache.handle(face, words, c, shown, [this](line_handle& line) {
            line.width = ++renderings;
            return std::make_unique<int>(renderings);
        });
        const int* pixels = dynamic_cast<const line_handle&>(*found).pixels;
        EXPECT_EQ(pixels == nullptr ? 0 : *pixels, found->width) << "the handle shows its pixels";
        return found->width;
    }

    text_cache<int, line_handle> cache;
    int renderings = 0;
    font small, large;
};

TEST_F(TextCache, TheSameWordsFontAndColourAreRenderedOnce) {
    EXPECT_EQ(line(&small, "Time: 1", white), 1);
    EXPECT_EQ(line(&small, "Time: 1", white), 1);
    EXPECT_EQ(line(&large, "Time: 1", white), 2) << "another font";
    EXPECT_EQ(line(&small, "Time: 1", black), 3) << "another colour";
    EXPECT_EQ(line(&small, "Time: 2", white), 4) << "other words";
    EXPECT_EQ(line(&small, "", white), 5) << "an empty line is kept too";
    EXPECT_EQ(renderings, 5);
}

TEST_F(TextCache, AFrameNotShownRendersNothingNewButFindsWhatIsKept) {
    EXPECT_EQ(line(&small, "kept", white), 1);
    EXPECT_EQ(line(&small, "kept", white, false), 1);
    EXPECT_EQ(line(&small, "new", white, false), 0);
    EXPECT_EQ(renderings, 1);
}

TEST_F(TextCache, ALineGoesWhenFramesStopDrawingIt) {
    line(&small, "drawn every frame", white);
    line(&small, "drawn once", white);
    for (std::uint64_t frame = 0; frame < text_cache_frames; ++frame) {
        cache.next_frame();
        line(&small, "drawn every frame", white);
    }
    EXPECT_EQ(line(&small, "drawn once", white, false), 2) << "kept for as many frames";
    for (std::uint64_t frame = 0; frame <= text_cache_frames; ++frame) {
        cache.next_frame();
        line(&small, "drawn every frame", white);
    }
    EXPECT_EQ(line(&small, "drawn once", white, false), 0) << "gone after them";
    EXPECT_EQ(line(&small, "drawn every frame", white), 1);
}

}  // namespace
}  // namespace korvanth
