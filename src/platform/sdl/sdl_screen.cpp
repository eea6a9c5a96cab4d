// The window's fill, copies and blends, through the screen cells where they can be trusted.
#include "platform/sdl/sdl_screen.h"

#include <string>

namespace korvanth {

namespace {

// The side of a screen cell in pixels: the boards' 50-pixel tiles cover whole cells, and a
// line of text or a missile dirties few of them.
constexpr int cell_size = 25;

cell_box box_of(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

[[noreturn]] void fail(const std::string& what) {
    throw media_error(what + ": " + SDL_GetError());
}

}  // namespace

sdl_screen::~sdl_screen() {
    detach();
}

// The old strip texture and cells go first, as they belong to the earlier renderer and size;
// watch() then decides whether the new renderer gets cells.
void sdl_screen::attach(SDL_Renderer* renderer, int width, int height, Uint32 opaque_format) {
    detach();
    renderer_ = renderer;
    width_ = width;
    height_ = height;
    opaque_format_ = opaque_format;
    watch();
}

// With renderer_ null, watch() does nothing until the next attach(). The numbering runs on, so a
// number from before is not given to another picture.
void sdl_screen::detach() {
    if (fill_strip_ != nullptr) {
        SDL_DestroyTexture(fill_strip_);
        fill_strip_ = nullptr;
    }
    cells_.reset();
    renderer_ = nullptr;
}

// The cells need the software renderer, whose surface lasts from frame to frame, and one
// logical pixel to one pixel of the window.
void sdl_screen::watch() {
    if (renderer_ == nullptr) {
        return;
    }
    SDL_RendererInfo info{};
    int w = 0;
    int h = 0;
    float x_scale = 0;
    float y_scale = 0;
    SDL_RenderGetScale(renderer_, &x_scale, &y_scale);
    // A failed query counts as no. A 640 x 480 picture in a 1280 x 960 output also fails, as 1280
    // is not 640, and drawing then goes without cells.
    const bool one_to_one = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                            (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                            SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w == width_ &&
                            h == height_ && x_scale == 1.0F && y_scale == 1.0F;
    if (!one_to_one) {
        cells_.reset();
    } else if (cells_) {
        cells_->forget();  // a new size may have brought a new surface
    } else {
        cells_.emplace(width_, height_, cell_size);
    }
}

void sdl_screen::fill(colour c) {
    fill_colour_ = c;
    if (cells_) {
        // The colour is packed as 0xRRGGBB: {8, 12, 70} becomes 0x080C46.
        cells_->begin_fill((Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b);
        return;  // owed, and paid only where the picture needs it
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void sdl_screen::copy(SDL_Texture* texture, std::uint32_t number, const SDL_Rect& where) {
    if (!cells_) {
        SDL_RenderCopy(renderer_, texture, nullptr, &where);
        return;
    }
    // The plan names the boxes that must really be written: first those where the fill is still
    // owed, then the parts of the picture itself.
    const auto plan = cells_->before_copy(number, box_of(where));
    fill_owed(plan.fills);
    for (const cell_box& b : plan.copies) {
        // The boxes are in window pixels, so the picture's corner is taken off. With the picture
        // at (100, 50), a box at (125, 50) is read from (25, 0) of the texture.
        const SDL_Rect from{b.x - where.x, b.y - where.y, b.w, b.h};
        const SDL_Rect to{b.x, b.y, b.w, b.h};
        SDL_RenderCopy(renderer_, texture, &from, &to);
    }
}

void sdl_screen::blend(SDL_Texture* texture, const SDL_Rect& part, const SDL_Rect& where) {
    if (cells_) {
        // A blend reads the pixels under it, so an owed fill must be painted there first. The
        // blend itself is then drawn whole, not box by box like a copy.
        fill_owed(cells_->before_blend(box_of(where)));
    }
    SDL_RenderCopy(renderer_, texture, &part, &where);
}

// Pays what is still owed after the last draw; since fill() only notes the colour, skipping this
// could leave the last frame's pixels showing.
void sdl_screen::finish() {
    if (cells_) {
        fill_owed(cells_->finish());
    }
}

// Without cells the answer is false, as nothing records what the window shows.
bool sdl_screen::shows_only_fill(const SDL_Rect& where) const {
    return cells_ && cells_->shows_only_fill(box_of(where));
}

// The texture has the size of `visible`, not of the whole surface. It is not kept here: the caller
// must destroy it.
SDL_Texture* sdl_screen::flattened(SDL_Surface* argb, const SDL_Rect& visible, colour c) const {
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, visible.w, visible.h, 32, opaque_format_);
    if (flat == nullptr) {
        return nullptr;
    }
    SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, c.r, c.g, c.b));
    // This setting stays on the caller's surface after the call.
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_BLEND);
    SDL_Rect from = visible;
    SDL_BlitSurface(argb, &from, flat, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, flat);
    SDL_FreeSurface(flat);
    if (texture != nullptr) {
        // The colour is already mixed in, so a plain overwrite is enough.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture;
}

void sdl_screen::fill_owed(const std::vector<cell_box>& owed) {
    if (owed.empty()) {
        return;
    }
    // The strip is kept between frames and painted again only when the colour has changed, or when
    // there is none yet.
    if (fill_strip_ == nullptr || strip_colour_ != fill_colour_) {
        paint_fill_strip();
    }
    for (const cell_box& b : owed) {
        // Any part of the strip will do, as it is all one colour, but a box must fit within it: no
        // wider than the window and no higher than a cell.
        const SDL_Rect part{0, 0, b.w, b.h};
        const SDL_Rect where{b.x, b.y, b.w, b.h};
        SDL_RenderCopy(renderer_, fill_strip_, &part, &where);
    }
}

// The pointer is cleared before anything can throw, so after a failure the next owed fill tries
// again instead of using a destroyed texture.
void sdl_screen::paint_fill_strip() {
    if (fill_strip_ != nullptr) {
        SDL_DestroyTexture(fill_strip_);
        fill_strip_ = nullptr;
    }
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, width_, cell_size, 32, opaque_format_);
    if (strip == nullptr) {
        fail("fill");
    }
    const colour c = fill_colour_;
    SDL_FillRect(strip, nullptr, SDL_MapRGB(strip->format, c.r, c.g, c.b));
    fill_strip_ = SDL_CreateTextureFromSurface(renderer_, strip);
    SDL_FreeSurface(strip);
    if (fill_strip_ == nullptr) {
        fail("fill");
    }
    SDL_SetTextureBlendMode(fill_strip_, SDL_BLENDMODE_NONE);
    // Noted last, once the strip really holds this colour.
    strip_colour_ = c;
}

}  // namespace korvanth
