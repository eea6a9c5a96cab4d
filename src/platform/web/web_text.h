// Text lines for the browser: a TrueType font rasterised in the game itself, laid out as the
// desktop lays out its texts (the same box, the same baseline), so only antialiasing differs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/media.h"
#include "platform/web/web_pixels.h"

namespace korvanth {

class text_face {
  public:
    // Reads the font file. Throws media_error naming the file.
    text_face(const std::string& path, int point_size);
    ~text_face();
    text_face(const text_face&) = delete;
    text_face& operator=(const text_face&) = delete;

    // The height of every line, glyphs or not.
    int line_height() const { return height_; }
    // The words in the colour, their coverage as alpha. An empty line is 0 wide.
    pixel_picture render(std::string_view words, colour c) const;

    struct outlines;  // a font file's bytes and outlines, shared by its sizes

  private:
    std::shared_ptr<const outlines> font_;
    float scale_ = 0;
    int ascent_ = 0;  // pixels above the baseline, rounded up
    int height_ = 0;  // from the highest ascender to the lowest descender, rounded up
};

}  // namespace korvanth
