// What reaches the window: the frame's fill, opaque copies and blends. While SDL's software
// renderer draws one logical pixel to one pixel of the window, they go through the screen
// cells, and a frame writes only where its picture differs from the one before; otherwise
// every fill and draw goes straight to the renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/media.h"
#include "platform/sdl/screen_cells.h"

namespace korvanth {

class sdl_screen {
  public:
    sdl_screen() = default;
    ~sdl_screen();
    sdl_screen(const sdl_screen&) = delete;
    sdl_screen& operator=(const sdl_screen&) = delete;

    // The renderer drawing `width` x `height` logical pixels; opaque pictures are kept in
    // `opaque_format`.
    void attach(SDL_Renderer* renderer, int width, int height, Uint32 opaque_format);
    // Frees the textures of its own; the renderer goes after this.
    void detach();
    // After a window event: whether the cells can be used, and the pixels forgotten.
    void watch();

    // A number for a new opaque texture, never given twice: the cells tell pictures by it.
    std::uint32_t new_number() { return ++numbered_; }

    void fill(colour c);
    // An opaque texture copied whole to `where`, numbered as new_number() gave it.
    void copy(SDL_Texture* texture, std::uint32_t number, const SDL_Rect& where);
    // Part `part` of a texture blended onto `where`.
    void blend(SDL_Texture* texture, const SDL_Rect& part, const SDL_Rect& where);
    // At the end of the frame, before it is presented.
    void finish();

    // Whether the window shows only the fill colour under `where` so far in this frame: a
    // picture blended there may be copied as flattened onto that colour instead.
    bool shows_only_fill(const SDL_Rect& where) const;
    colour fill_colour() const { return fill_colour_; }

    // `argb`'s box `visible` blended onto `c`, as an opaque texture, or null on failure.
    SDL_Texture* flattened(SDL_Surface* argb, const SDL_Rect& visible, colour c) const;

  private:
    void fill_owed(const std::vector<cell_box>& owed);
    void paint_fill_strip();

    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Uint32 opaque_format_ = SDL_PIXELFORMAT_RGB888;
    std::optional<screen_cells> cells_;
    colour fill_colour_{0, 0, 0};
    // The fill colour, as wide as the window and as high as a cell: the owed fill is copied
    // from it. SDL's own fill streams past the cache, which costs more than it saves on boxes
    // this small, and leaves the blends that follow to fetch their pixels from memory.
    SDL_Texture* fill_strip_ = nullptr;
    colour strip_colour_{0, 0, 0};
    std::uint32_t numbered_ = 0;
};

}  // namespace korvanth
