// Text lines rasterised with stb_truetype.
#include "platform/web/web_text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace korvanth {

// A font file read once, whatever sizes it is opened at.
struct text_face::outlines {
    // The font info points into this buffer instead of holding a copy, so the bytes must not be
    // resized once it is set up, nor the struct copied.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

namespace {

// The largest font file taken: far above any real one, so a bad path cannot eat the memory.
constexpr std::streamoff largest_font = 64 << 20;

// The next code point of UTF-8 text; a broken sequence gives U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    // Stepping past the lead byte before any check means a broken sequence costs one byte, and the
    // loop in render always moves on.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    const std::size_t extra = lead >> 5 == 6 ? 1 : lead >> 4 == 14 ? 2 : lead >> 3 == 30 ? 3 : 0;
    if (extra == 0 || at + extra > text.size()) {
        return U'\uFFFD';
    }
    // The lead keeps fewer payload bits the longer the sequence: 0xC3 0xA9 has one extra byte, so
    // 0xC3 & 0x1f gives 3, and (3 << 6) | 0x29 gives 233, U+00E9.
    char32_t code = lead & (0x3fu >> extra);
    for (std::size_t i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next >> 6 != 2) {
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3fu);
    }
    at += extra;
    return code;
}

// The file's bytes and outlines, read once while any face of it is open.
std::shared_ptr<const text_face::outlines> read_outlines(const std::string& path) {
    // Weak pointers let the faces alone own a font: when the last one goes its memory is freed,
    // and the next call finds an expired entry and reads the file again.
    static std::map<std::string, std::weak_ptr<const text_face::outlines>> open;
    if (auto known = open[path].lock()) {
        return known;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        throw media_error(path + ": cannot be opened");
    }
    const std::streamoff size = file.tellg();
    // The stream was opened at its end, so tellg gives the size; a failed tellg gives -1 and is
    // turned away here too.
    if (size <= 0 || size > largest_font) {
        throw media_error(path + ": not a font file");
    }
    auto loaded = std::make_shared<text_face::outlines>();
    loaded->bytes.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(loaded->bytes.data()), size)) {
        throw media_error(path + ": cannot be read");
    }
    const int offset = stbtt_GetFontOffsetForIndex(loaded->bytes.data(), 0);
    if (offset < 0 || stbtt_InitFont(&loaded->info, loaded->bytes.data(), offset) == 0) {
        throw media_error(path + ": not a TrueType font");
    }
    // Entered only after every check has passed, so a file that failed is tried afresh next time.
    open[path] = loaded;
    return loaded;
}

}  // namespace

text_face::text_face(const std::string& path, int point_size) : font_(read_outlines(path)) {
    // The point size at 72 dots an inch: one em is point_size pixels.
    scale_ = stbtt_ScaleForMappingEmToPixels(&font_->info, static_cast<float>(point_size));
    int ascender = 0;
    int descender = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font_->info, &ascender, &descender, &gap);
    // The descender is normally negative, so subtracting it adds the depth below the baseline:
    // 1010 and -290 at scale 0.025 give an ascent of 26 (25.25) and a height of 33 (32.5).
    ascent_ = static_cast<int>(std::ceil(static_cast<float>(ascender) * scale_));
    height_ = static_cast<int>(std::ceil(static_cast<float>(ascender - descender) * scale_));
}

text_face::~text_face() = default;

// Works in two passes: the first places every glyph and so finds the width, the second rasterises
// each into a shared coverage buffer, which becomes the alpha.
pixel_picture text_face::render(std::string_view words, colour c) const {
    const stbtt_fontinfo& info = font_->info;
    // The glyphs and where each one's pen stands.
    struct placed {
        int glyph;
        float pen;
    };
    std::vector<placed> glyphs;
    float pen = 0;
    int previous = 0;
    for (std::size_t at = 0; at < words.size();) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(next_code_point(words, at)));
        // Glyph 0 is the font's missing glyph and also stands for "none yet", so neither is kerned
        // against.
        if (previous != 0) {
            pen += scale_ * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        }
        glyphs.push_back({glyph, pen});
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        pen += scale_ * static_cast<float>(advance);
        previous = glyph;
    }
    pixel_picture line;
    line.width = static_cast<int>(std::ceil(pen));
    line.height = line_height();
    std::vector<unsigned char> ink(static_cast<std::size_t>(line.width * line.height), 0);
    std::vector<unsigned char> one;
    for (const placed& g : glyphs) {
        // The pen is split so that spacing is not rounded glyph by glyph: 12.75 draws at column 12
        // with the outline shifted 0.75. The box and the bitmap must be given the same shift.
        const float whole = std::floor(g.pen);
        const float shift = g.pen - whole;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g.glyph, scale_, scale_, shift, 0, &x0, &y0, &x1,
                                        &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        // A space has no ink, but its advance is already in the later pens.
        if (w <= 0 || h <= 0) {
            continue;
        }
        one.assign(static_cast<std::size_t>(w * h), 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, one.data(), w, h, w, scale_, scale_, shift, 0,
                                      g.glyph);
        // Overlapping glyphs add their ink, up to full.
        const int left = static_cast<int>(whole) + x0;
        // y0 counts down from the baseline, so it is negative for ink above it: ascent 26 and y0
        // -18 start at row 8.
        const int top = ascent_ + y0;
        for (int y = std::max(0, -top); y < h && top + y < line.height; ++y) {
            for (int x = std::max(0, -left); x < w && left + x < line.width; ++x) {
                unsigned char& to =
                    ink[static_cast<std::size_t>((top + y) * line.width + left + x)];
                // The sum is made in int: 200 + 100 stops at 255, where a byte would wrap to 44.
                to = static_cast<unsigned char>(
                    std::min(255, to + one[static_cast<std::size_t>(y * w + x)]));
            }
        }
    }
    line.pixels.resize(ink.size());
    std::transform(ink.begin(), ink.end(), line.pixels.begin(),
                   [c](unsigned char a) { return pixel_of(c.r, c.g, c.b, a); });
    return line;
}

}  // namespace korvanth
