// The strip drawn: a band of deep blue under the battle's own, a rule above it, the words in
// the game's font.
#include "platform/sdl/sdl_strip.h"

#include <algorithm>

#include "platform/media.h"

namespace korvanth {

namespace {
constexpr SDL_Color band{8, 12, 70, 255};
constexpr SDL_Color rule{90, 110, 230, 255};
constexpr SDL_Color bright{255, 255, 255, 255};
constexpr SDL_Color soft{190, 200, 255, 255};
constexpr SDL_Color amber{255, 214, 90, 255};
// Kept free at both ends of a line and between its left and right words.
constexpr int margin = 12;
constexpr int rule_height = 2;
constexpr int first_line = 6;  // below the rule
// Also counted from below the rule: the lower words start at top + 2 + 30, which is top + 32.
constexpr int second_line = 30;
}  // namespace

sdl_strip::~sdl_strip() {
    close();
}

// SDL_ttf must be running already. After a failure font_ is null, which make() and close() both
// allow for.
void sdl_strip::open(const std::string& font_path, int point_size) {
    font_ = TTF_OpenFont(font_path.c_str(), point_size);
    if (font_ == nullptr) {
        throw media_error(font_path + ": " + TTF_GetError());
    }
}

// Only drops the textures that no longer fit; draw() makes the new ones, as it has the renderer. A
// change of `alert` alone costs just the bottom left words.
void sdl_strip::set(const strip_lines& lines) {
    if (lines == lines_) {
        return;
    }
    // The order matters to draw(): odd places are on the right, and the first two are the top
    // line.
    const std::array<std::string, 4> words{lines.top_left, lines.top_right, lines.bottom_left,
                                           lines.bottom_right};
    const std::array<SDL_Color, 4> colours{bright, soft, lines.alert ? amber : bright, soft};
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        line_part& part = parts_[i];
        if (part.words != words[i] || part.colour.r != colours[i].r ||
            part.colour.g != colours[i].g || part.colour.b != colours[i].b) {
            if (part.texture != nullptr) {
                SDL_DestroyTexture(part.texture);
                part.texture = nullptr;
            }
            part.words = words[i];
            part.colour = colours[i];
            // An emptied part must not keep its old width, or draw() would go on holding room for
            // it.
            part.w = 0;
            part.h = 0;
        }
    }
    lines_ = lines;
}

void sdl_strip::make(SDL_Renderer* renderer, line_part& part) {
    // Empty words are left without a texture, because SDL_ttf reports text of no width as an error
    // and that would throw here.
    if (part.texture != nullptr || part.words.empty() || font_ == nullptr) {
        return;
    }
    SDL_Surface* text = TTF_RenderUTF8_Blended(font_, part.words.c_str(), part.colour);
    if (text == nullptr) {
        throw media_error(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
    }
    part.texture = SDL_CreateTextureFromSurface(renderer, text);
    part.w = text->w;
    part.h = text->h;
    SDL_FreeSurface(text);
    if (part.texture == nullptr) {
        throw media_error(std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError());
    }
}

void sdl_strip::draw(SDL_Renderer* renderer, int top, int width) {
    const SDL_Rect whole{0, top, width, height};
    SDL_SetRenderDrawColor(renderer, band.r, band.g, band.b, 255);
    SDL_RenderFillRect(renderer, &whole);
    const SDL_Rect line{0, top, width, rule_height};
    SDL_SetRenderDrawColor(renderer, rule.r, rule.g, rule.b, 255);
    SDL_RenderFillRect(renderer, &line);
    // All are made before any is placed, since the room for words on the left depends on the width
    // of those on their right.
    for (line_part& part : parts_) {
        make(renderer, part);
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const line_part& part = parts_[i];
        if (part.texture == nullptr) {
            continue;
        }
        const bool right = i % 2 == 1;
        const int y = top + rule_height + (i < 2 ? first_line : second_line);
        // Words on the left stop short of those on the right of their line.
        const int room = right ? part.w : width - 3 * margin - parts_[i + 1].w;
        // With a width of 640 and 100 pixels of words on the right, the room is 640 - 36 - 100 =
        // 504. Longer words on the left are cut at x = 516, one margin before the right ones start
        // at 528. Where no room is left, 0 keeps the width from going negative.
        const int shown = std::max(0, std::min(part.w, room));
        const SDL_Rect cut{0, 0, shown, part.h};
        const SDL_Rect where{right ? width - margin - part.w : margin, y, shown, part.h};
        SDL_RenderCopy(renderer, part.texture, &cut, &where);
        // The bottom right words are the ones a click is tested against.
        if (i == 3) {
            keys_box_ = where;
        }
    }
}

// Takes the same coordinates that draw() used; the box is empty until those words have been drawn,
// and nothing hits it then.
bool sdl_strip::on_keys_hint(int x, int y) const {
    const SDL_Point point{x, y};
    return keys_box_.w > 0 && SDL_PointInRect(&point, &keys_box_);
}

// Call while the renderer still lives, as the textures are its own. The remembered lines are
// cleared along with the parts, so the same words given to set() afterwards are not taken for
// unchanged.
void sdl_strip::close() {
    for (line_part& part : parts_) {
        if (part.texture != nullptr) {
            SDL_DestroyTexture(part.texture);
        }
        part = {};
    }
    lines_ = {};
    keys_box_ = {};
    if (font_ != nullptr) {
        TTF_CloseFont(font_);
        font_ = nullptr;
    }
}

}  // namespace korvanth
