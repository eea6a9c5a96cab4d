// The assist's strip under the game's picture: two lines of words in the game's font, drawn
// below the picture the game draws and never over it.
#pragma once

#include <array>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/sdl_media.h"

namespace korvanth {

class sdl_strip {
  public:
    static constexpr int height = sdl_strip_height;

    sdl_strip() = default;
    ~sdl_strip();
    sdl_strip(const sdl_strip&) = delete;
    sdl_strip& operator=(const sdl_strip&) = delete;

    // Opens the font; throws media_error naming the file.
    void open(const std::string& font_path, int point_size);
    void set(const strip_lines& lines);
    // Draws the strip from `top` down, `width` wide, on whatever the renderer shows there.
    void draw(SDL_Renderer* renderer, int top, int width);
    // Whether (x, y), in the picture's pixels, is on the words "F1: keys" as last drawn.
    bool on_keys_hint(int x, int y) const;
    // Lets the textures and the font go (before the renderer goes).
    void close();

  private:
    struct line_part {
        std::string words;
        SDL_Color colour{};
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    void make(SDL_Renderer* renderer, line_part& part);

    TTF_Font* font_ = nullptr;
    strip_lines lines_;
    std::array<line_part, 4> parts_;
    SDL_Rect keys_box_{};
};

}  // namespace korvanth
