// The enemy's words on screen: laid out to fit the window, drawn over the battle.
#include "shell/captions.h"

#include <algorithm>
#include <utility>

#include "shell/catalogue.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

// The caption's first line: between the two boards, under the banner.
constexpr double caption_y = 392;
constexpr int caption_shadow = 2;
// A line and its shadow keep this far from either edge of the window, or break in two.
constexpr int caption_margin = 8;

const image* rendered(const std::string& words) {
    return media_layer().render_text(assets.font, words, white);
}

bool fits(const image* line) {
    return line->width + caption_shadow <= window_width - 2 * caption_margin;
}

// The space where the wider of the two lines is narrowest (the first such, on a tie). As the
// break moves right the first line only grows and the second only shrinks, so the wider one
// narrows until they cross: the scan stops there. npos for words without a space.
std::size_t balanced_break(const std::string& words) {
    std::size_t best = std::string::npos;
    int best_width = 0;
    for (std::size_t at = words.find(' '); at != std::string::npos; at = words.find(' ', at + 1)) {
        const int wider =
            std::max(rendered(words.substr(0, at))->width, rendered(words.substr(at + 1))->width);
        if (best != std::string::npos && wider >= best_width) {
            break;
        }
        best = at;
        best_width = wider;
    }
    return best;
}

caption_line centred(std::string words, double y) {
    const image* picture = rendered(words);
    const double x = std::max(0, (window_width - picture->width) / 2);
    return {std::move(words), picture, x, y};
}

}  // namespace

std::vector<caption_line> caption_lines(const std::string& words) {
    caption_line whole = centred(words, caption_y);
    const std::size_t at = fits(whole.picture) ? std::string::npos : balanced_break(words);
    if (at == std::string::npos) {
        return {std::move(whole)};
    }
    caption_line first = centred(words.substr(0, at), caption_y);
    const double second_y = caption_y + first.picture->height;
    return {std::move(first), centred(words.substr(at + 1), second_y)};
}

void draw_caption(const std::string& words) {
    for (const caption_line& line : caption_lines(words)) {
        const image* shadow = media_layer().render_text(assets.font, line.words, black);
        media_layer().draw(shadow, line.x + caption_shadow, line.y + caption_shadow);
        media_layer().draw(line.picture, line.x, line.y);
    }
}

}  // namespace korvanth
