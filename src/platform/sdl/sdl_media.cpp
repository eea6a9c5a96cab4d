// The SDL2 media layer: window, renderer, images, fonts and the keyboard; sounds go to the mixer.
#include "platform/sdl/sdl_media.h"

#include "platform/sdl/sdl_coverage.h"
#include "platform/sdl/sdl_gl_probe.h"
#include "platform/sdl/sdl_mixer.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_strip.h"
#include "platform/text_cache.h"
#include "platform/window_fit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace korvanth {

namespace {

// A closed terminal (SIGHUP) ends the game as its close button does, as SDL makes Ctrl-C and
// kill do: the frame loop ends it, and a recording is finished.
volatile sig_atomic_t hung_up = 0;

void on_hang_up(int) {
    hung_up = 1;
}

void end_on_hang_up() {
    struct sigaction before {};
    if (sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
        struct sigaction quit {};
        quit.sa_handler = on_hang_up;
        sigemptyset(&quit.sa_mask);
        sigaction(SIGHUP, &quit, nullptr);
    }
}

// What a display that does not tell its refresh rate is taken to show: the common desktop rate.
constexpr double assumed_refresh_rate = 60;

// Pixels of a loaded file or a rendered text. A surface waits here until the renderer exists
// (the blank image is loaded before the window opens), then becomes a texture; it stays, in
// ARGB, for a mirror or a flattened copy to be made from it.
struct picture {
    std::string name;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;       // the whole picture; blended unless it is all opaque
    SDL_Texture* core_texture = nullptr;  // its opaque core, copied
    std::uint32_t number = 0;             // of the opaque texture, for the screen cells
    coverage cover;
    bool solid = false;  // every pixel opaque: one copy draws it
    // Made on first need: the visible box blended on a fill colour beforehand, copied where
    // the screen shows nothing but that colour.
    mutable SDL_Texture* flat_texture = nullptr;
    mutable colour flat_colour{0, 0, 0};
    mutable std::uint32_t flat_number = 0;

    ~picture() {
        if (flat_texture != nullptr) {
            SDL_DestroyTexture(flat_texture);
        }
        if (core_texture != nullptr) {
            SDL_DestroyTexture(core_texture);
        }
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
};

struct sdl_image : image {
    const picture* pixels = nullptr;  // null for an empty text: nothing to draw
};

// A left-right mirror of a surface, in ARGB.
SDL_Surface* mirrored_copy(SDL_Surface* source) {
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (copy == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        std::reverse(row, row + copy->w);
    }
    return copy;
}

struct sdl_font : font {
    TTF_Font* face = nullptr;
};

key key_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT:
            return key::left;
        case SDLK_RIGHT:
            return key::right;
        case SDLK_UP:
            return key::up;
        case SDLK_DOWN:
            return key::down;
        case SDLK_r:
            return key::r;
        case SDLK_q:
            return key::q;
        case SDLK_PERIOD:
            return key::period;
        case SDLK_COMMA:
            return key::comma;
        case SDLK_z:
            return key::z;
        case SDLK_ESCAPE:
            return key::escape;
        case SDLK_RETURN:
            return key::enter;
        case SDLK_1:
            return key::one;
        case SDLK_b:
            return key::b;
        case SDLK_p:
            return key::p;
        default:
            return key::other;  // keypad Enter and keypad 1 among them
    }
}

[[noreturn]] void fail(const std::string& what, const char* library_error) {
    throw media_error(what + ": " + library_error);
}

// With no display to reach, SDL falls back to drawing off screen, where the game would run
// unseen and never end; that driver is for those who ask for it.
bool unasked_offscreen() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0 &&
           (asked == nullptr || std::strstr(asked, "offscreen") == nullptr);
}

// Keys that belong to the window, not to the game: the rules never see them.
enum class window_key { none, keys_card, full_screen };

window_key window_key_of(const SDL_Keysym& pressed) {
    if (pressed.sym == SDLK_F1) {
        return window_key::keys_card;
    }
    if (pressed.sym == SDLK_F11 || (pressed.sym == SDLK_RETURN && (pressed.mod & KMOD_ALT) != 0)) {
        return window_key::full_screen;
    }
    return window_key::none;
}

// The renderer for the window: the player's SDL_RENDER_DRIVER when set; OpenGL with vertical
// sync where the machine draws it on a graphics card; else SDL's software renderer writing
// straight to the window, which beats OpenGL drawn in software by a wide margin in time and
// memory.
SDL_Renderer* cheapest_renderer(SDL_Window* window, gl_probe& probe) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const std::string gl = chosen != nullptr && *chosen != '\0' ? "" : probe.renderer();
    if ((chosen != nullptr && *chosen != '\0') || (!gl.empty() && !is_software_rasteriser(gl))) {
        SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer != nullptr) {
            return renderer;
        }
    }
    // No window framebuffer drawn through OpenGL behind the software renderer's back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// The strip's words: about the height of the battle's small texts, read at a glance at 1x.
constexpr int strip_point_size = 16;
// The card's own words, under the table its picture draws (art/images/keys-card.svg).
constexpr int card_point_size = 15;
constexpr int card_heading_point_size = 18;
constexpr int card_margin = 28;
constexpr int card_words_top = 488;

struct sdl_media::state {
    gl_probe probe;  // first: the child starts before SDL does
    sdl_settings settings;
    bool sdl_started = false;
    bool image_started = false;
    bool text_started = false;
    sdl_mixer mixer;
    sdl_pads pads;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool dummy_video = false;
    int scale = 1;  // the window's, at opening
    // Smooth at a scale that is not whole, where pixels would otherwise double unevenly.
    SDL_ScaleMode scale_mode = SDL_ScaleModeNearest;
    SDL_Texture* card = nullptr;  // the keys card
    TTF_Font* card_font = nullptr;
    TTF_Font* card_heading_font = nullptr;
    std::function<card_lines()> card_words;
    bool card_shown = false;
    bool card_drawn = false;  // a shown frame has put the card on the screen since F1
    sdl_strip strip;
    bool strip_on = false;
    std::function<void(int, int, bool)> clicked;
    std::function<void(int, int)> hovered;
    bool pointer_seen = false;  // a report of where the pointer is has come
    int screen_width = 0;       // the picture the game draws, which the card is centred on
    int screen_height = 0;
    Uint32 opaque_format = SDL_PIXELFORMAT_RGB888;  // the window's, when it has one without alpha

    sdl_screen screen;  // fills, copies and blends reach the window through it

    std::vector<std::unique_ptr<picture>> pictures;
    std::vector<std::unique_ptr<sdl_image>> images;
    text_cache<picture, sdl_image> texts;
    std::vector<std::unique_ptr<sdl_font>> fonts;

    // Takes a loaded picture into the layer's keeping: its handle, and its textures once
    // there is a renderer to hold them.
    const image* keep(std::unique_ptr<picture> pixels) {
        auto handle = std::make_unique<sdl_image>();
        handle->width = pixels->surface->w;
        handle->height = pixels->surface->h;
        handle->pixels = pixels.get();
        if (renderer != nullptr) {
            make_texture(*pixels);
        }
        pictures.push_back(std::move(pixels));
        images.push_back(std::move(handle));
        return images.back().get();
    }

    // The textures of a picture, in the pixel formats that draw fastest: opaque pixels in the
    // window's own format, copied row by row; the rest in ARGB, which SDL blends with its
    // quickest blitter. The picture keeps its surface in ARGB.
    void make_texture(picture& p) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(p.surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb == nullptr) {
            fail(p.name, SDL_GetError());
        }
        SDL_FreeSurface(p.surface);
        p.surface = argb;
        p.cover = measure_coverage(argb);
        const SDL_Rect& core = p.cover.core;
        p.solid = core.w == argb->w && core.h == argb->h;
        p.number = screen.new_number();  // a new texture: new pixels for the screen to know
        if (p.solid) {
            p.texture = opaque_texture(p, argb, nullptr);
        } else {
            p.texture = SDL_CreateTextureFromSurface(renderer, argb);
            if (p.texture != nullptr && core.w > 0) {
                p.core_texture = opaque_texture(p, argb, &core);
            }
        }
        if (p.texture == nullptr) {
            fail(p.name, SDL_GetError());
        }
        scale_textures(p);
    }

    void scale_textures(const picture& p) const {
        for (SDL_Texture* t : {p.texture, p.core_texture, p.flat_texture}) {
            if (t != nullptr) {
                SDL_SetTextureScaleMode(t, scale_mode);
            }
        }
    }

    // After the window changed size: crisp at a whole scale, smooth at any other.
    void choose_scale_mode() {
        float x_scale = 1;
        float y_scale = 1;
        SDL_RenderGetScale(renderer, &x_scale, &y_scale);
        const float factor = std::min(x_scale, y_scale);
        const SDL_ScaleMode mode =
            factor == std::floor(factor) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        if (mode == scale_mode) {
            return;
        }
        scale_mode = mode;
        for (const auto& p : pictures) {
            scale_textures(*p);
        }
        texts.for_each([this](const auto& text) {
            if (text.pixels) {
                scale_textures(*text.pixels);
            }
        });
        if (card != nullptr) {
            SDL_SetTextureScaleMode(card, scale_mode);
        }
    }

    void toggle_full_screen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        screen.watch();
        choose_scale_mode();
    }

    // The card goes over the finished frame, centred. The cells under it no longer hold what
    // they think, so they forget it, and the next frame is drawn whole.
    void draw_card() {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(card, nullptr, nullptr, &w, &h);
        const SDL_Rect where{(screen_width - w) / 2, (screen_height - h) / 2, w, h};
        SDL_RenderCopy(renderer, card, nullptr, &where);
        if (card_words && card_font != nullptr) {
            draw_card_words(where);
        }
        screen.watch();
    }

    // The card's own words in the space its picture leaves under the table.
    void draw_card_words(const SDL_Rect& box) {
        constexpr SDL_Color heading{255, 210, 63, 255};
        constexpr SDL_Color words{223, 232, 255, 255};
        constexpr SDL_Color quiet{142, 164, 214, 255};
        const card_lines shown = card_words();
        const int left = box.x + card_margin;
        const int width = box.w - 2 * card_margin;
        int y = draw_card_line(card_heading_font, shown.heading, heading, left,
                               box.y + card_words_top, width);
        for (const std::string& line : shown.lines) {
            y = draw_card_line(card_font, line, words, left, y + 2, width);
        }
        draw_card_line(card_font, shown.footer, quiet, left, y + 6, width);
    }

    // One line, wrapped to `width`; gives the y under it. A line that cannot be made leaves
    // the card as its picture has it.
    int draw_card_line(TTF_Font* face, const std::string& line, SDL_Color c, int x, int y,
                       int width) {
        if (line.empty()) {
            return y;
        }
        SDL_Surface* pixels =
            TTF_RenderUTF8_Blended_Wrapped(face, line.c_str(), c, static_cast<Uint32>(width));
        if (pixels == nullptr) {
            return y;
        }
        const SDL_Rect where{x, y, pixels->w, pixels->h};
        if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels)) {
            SDL_RenderCopy(renderer, texture, nullptr, &where);
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(pixels);
        return y + where.h;
    }

    // The picture's visible box blended on the fill colour, as an opaque texture: where the
    // screen shows only that colour, copying it gives the pixels of blending the picture, and
    // once it is on the screen the cells know it and leave it there.
    SDL_Texture* flattened(const picture& p) {
        const colour c = screen.fill_colour();
        if (p.flat_texture != nullptr && p.flat_colour == c) {
            return p.flat_texture;
        }
        if (p.flat_texture != nullptr) {
            SDL_DestroyTexture(p.flat_texture);
            p.flat_texture = nullptr;
        }
        p.flat_texture = screen.flattened(p.surface, p.cover.visible, c);
        if (p.flat_texture == nullptr) {
            fail(p.name, SDL_GetError());
        }
        p.flat_colour = c;
        p.flat_number = screen.new_number();
        return p.flat_texture;
    }

    // A texture copied, not blended, of a box of opaque pixels (the whole surface for none).
    SDL_Texture* opaque_texture(const picture& p, SDL_Surface* argb, const SDL_Rect* box) {
        const int w = box != nullptr ? box->w : argb->w;
        const int h = box != nullptr ? box->h : argb->h;
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, opaque_format);
        if (part == nullptr) {
            fail(p.name, SDL_GetError());
        }
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(argb, box, part, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, part);
        SDL_FreeSurface(part);
        if (texture == nullptr) {
            fail(p.name, SDL_GetError());
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return texture;
    }
};

sdl_media::sdl_media(sdl_settings settings) : state_(std::make_unique<state>()) {
    state_->settings = settings;
    state_->pads.give_sides(settings.versus);
    const bool mute = settings.mute;
    try {
        // Audio starts with the mixer, which tells a missing sound device apart.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            fail("SDL_Init", SDL_GetError());
        }
        state_->sdl_started = true;
        end_on_hang_up();
        state_->dummy_video = std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0;
        if (unasked_offscreen()) {
            fail("no screen to open the window on",
                 "neither an X display nor a Wayland one answers (DISPLAY, WAYLAND_DISPLAY)");
        }
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            fail("IMG_Init", IMG_GetError());
        }
        state_->image_started = true;
        if (TTF_Init() != 0) {
            fail("TTF_Init", TTF_GetError());
        }
        state_->text_started = true;
        if (mute) {
            return;
        }
        state_->mixer.open(settings.volume);
    } catch (...) {
        shut_down();
        throw;
    }
}

sdl_media::~sdl_media() {
    shut_down();
}

const image* sdl_media::load_image(const std::string& path) {
    auto pixels = std::make_unique<picture>();
    pixels->name = path;
    pixels->surface = IMG_Load(path.c_str());
    if (pixels->surface == nullptr) {
        fail(path, IMG_GetError());
    }
    return state_->keep(std::move(pixels));
}

// The mirror is a picture of its own, made once: drawing it is a plain copy, not a flip.
const image* sdl_media::mirror_image(const image* source) {
    const auto& original = dynamic_cast<const sdl_image&>(*source);
    auto pixels = std::make_unique<picture>();
    pixels->name = original.pixels->name + " (mirrored)";
    pixels->surface = mirrored_copy(original.pixels->surface);
    if (pixels->surface == nullptr) {
        fail(pixels->name, SDL_GetError());
    }
    return state_->keep(std::move(pixels));
}

const sound* sdl_media::load_sound(const std::string& path) {
    return state_->mixer.load(path);
}

const font* sdl_media::open_font(const std::string& path, int point_size) {
    auto face = std::make_unique<sdl_font>();
    face->point_size = point_size;
    face->face = TTF_OpenFont(path.c_str(), point_size);
    if (face->face == nullptr) {
        fail(path, TTF_GetError());
    }
    state_->fonts.push_back(std::move(face));
    return state_->fonts.back().get();
}

void sdl_media::open_window(int width, int height, const std::string& caption) {
    state_->probe.renderer();  // the window shows only once its renderer can draw in it
    const sdl_settings& wanted = state_->settings;
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                         (wanted.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The first window fits the desktop's usable area: the largest whole scale that does, or
    // the plain picture made smaller on a screen smaller than that. In full screen too: F11
    // brings that window back.
    SDL_Rect room{};
    if (SDL_GetDisplayUsableBounds(0, &room) != 0) {
        room = {};  // the screen does not say: the window is as asked
    }
    state_->strip_on = !wanted.strip_font_path.empty();
    const int whole_height = height + (state_->strip_on ? sdl_strip::height : 0);
    const window_fit fit = fit_window(wanted.scale, width, whole_height, room.w, room.h);
    if (fit.smaller) {
        std::fprintf(
            stderr, "korvanth: --scale %d does not fit the screen's usable %d x %d: %s %d x %d\n",
            wanted.scale, room.w, room.h,
            wanted.fullscreen ? "F11 leaves full screen for a window of" : "the window opens at",
            fit.width, fit.height);
    }
    state_->scale = fit.scale;
    state_->window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, fit.width, fit.height, flags);
    if (state_->window == nullptr) {
        fail("SDL_CreateWindow", SDL_GetError());
    }
    if (!wanted.icon_path.empty()) {
        SDL_Surface* icon = IMG_Load(wanted.icon_path.c_str());
        if (icon == nullptr) {
            fail(wanted.icon_path, IMG_GetError());
        }
        SDL_SetWindowIcon(state_->window, icon);
        SDL_FreeSurface(icon);
    }
    state_->renderer = cheapest_renderer(state_->window, state_->probe);
    if (state_->renderer == nullptr) {
        fail("SDL_CreateRenderer", SDL_GetError());
    }
    // The software renderer draws on the window's own surface: opaque pictures in its format
    // are copied with memcpy.
    if (SDL_Surface* screen =
            renderer_name() == "software" ? SDL_GetWindowSurface(state_->window) : nullptr;
        screen != nullptr && SDL_BYTESPERPIXEL(screen->format->format) == 4 &&
        !SDL_ISPIXELFORMAT_ALPHA(screen->format->format)) {
        state_->opaque_format = screen->format->format;
    }
    // The game draws width x height; SDL scales that to whatever size the window has, with
    // bars where its shape differs (fill clears them too, in the screen's colour). At scale 1
    // every pixel lands where it always did.
    if (SDL_RenderSetLogicalSize(state_->renderer, width, whole_height) != 0) {
        fail("SDL_RenderSetLogicalSize", SDL_GetError());
    }
    state_->screen.attach(state_->renderer, width, height, state_->opaque_format);
    state_->screen_width = width;
    state_->screen_height = height;
    if (!wanted.card_path.empty()) {
        state_->card = IMG_LoadTexture(state_->renderer, wanted.card_path.c_str());
        if (state_->card == nullptr) {
            fail(wanted.card_path, IMG_GetError());
        }
    }
    if (state_->strip_on) {
        state_->strip.open(wanted.strip_font_path, strip_point_size);
    }
    if (state_->card != nullptr && !wanted.card_font_path.empty()) {
        state_->card_font = TTF_OpenFont(wanted.card_font_path.c_str(), card_point_size);
        state_->card_heading_font =
            TTF_OpenFont(wanted.card_font_path.c_str(), card_heading_point_size);
        if (state_->card_font == nullptr || state_->card_heading_font == nullptr) {
            fail(wanted.card_font_path, TTF_GetError());
        }
    }
    state_->choose_scale_mode();
    for (auto& pixels : state_->pictures) {
        if (pixels->surface != nullptr) {
            state_->make_texture(*pixels);
        }
    }
}

std::vector<input_event> sdl_media::take_events() {
    std::vector<input_event> events;
    if (hung_up != 0) {
        hung_up = 0;
        events.push_back({.type = input_event::kind::quit});
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                events.push_back({.type = input_event::kind::quit});
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat != 0) {
                    break;  // a held key is one press
                }
                if (window_key_pressed(event.key.keysym)) {
                    break;
                }
                events.push_back(
                    {.type = input_event::kind::key_press, .key = key_of(event.key.keysym.sym)});
                break;
            case SDL_MOUSEBUTTONDOWN:
                mouse_pressed(event.button.x, event.button.y, event.button.button);
                break;
            case SDL_MOUSEMOTION:
                mouse_moved(event.motion.x, event.motion.y);
                break;
            case SDL_WINDOWEVENT:
                state_->screen.watch();
                state_->choose_scale_mode();
                break;
            default:
                state_->pads.take(event, events);
                break;
        }
    }
    return events;
}

// F1 shows and hides the keys card (Escape hides it too); F11 and Alt+Return switch between
// the window and full screen. None of them reaches the game.
bool sdl_media::window_key_pressed(const SDL_Keysym& pressed) {
    state& s = *state_;
    switch (window_key_of(pressed)) {
        case window_key::keys_card:
            s.card_shown = s.card != nullptr && !s.card_shown;
            s.card_drawn = false;
            s.screen.watch();
            return true;
        case window_key::full_screen:
            s.toggle_full_screen();
            return true;
        case window_key::none:
            if (s.card_shown && pressed.sym == SDLK_ESCAPE) {
                s.card_shown = false;
                s.card_drawn = false;
                s.screen.watch();
                return true;
            }
            return false;
    }
    return false;
}

void sdl_media::fill(colour c) {
    if (state_->renderer == nullptr || !frame_shown()) {
        return;
    }
    state_->screen.fill(c);
}

void sdl_media::draw(const image* picture_handle, double x, double y) {
    if (picture_handle == nullptr || state_->renderer == nullptr || !frame_shown()) {
        return;
    }
    const auto& handle = dynamic_cast<const sdl_image&>(*picture_handle);
    if (handle.pixels == nullptr || handle.pixels->texture == nullptr) {
        return;
    }
    // Conversion to int cuts toward zero, as the game's positions require.
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    const picture& p = *handle.pixels;
    if (p.solid) {
        state_->screen.copy(p.texture, p.number, {left, top, handle.width, handle.height});
        return;
    }
    // Transparent margins are left out; an opaque core is copied and only the frame round it
    // blended. The pixels are those of blending the whole picture.
    const SDL_Rect& v = p.cover.visible;
    const SDL_Rect& c = p.cover.core;
    const SDL_Rect shown{left + v.x, top + v.y, v.w, v.h};
    if (v.w > 0 && state_->screen.shows_only_fill(shown)) {
        SDL_Texture* flat = state_->flattened(p);  // numbered anew when made
        state_->screen.copy(flat, p.flat_number, shown);
        return;
    }
    auto blend = [&](SDL_Rect part) {
        if (part.w > 0 && part.h > 0) {
            state_->screen.blend(p.texture, part, {left + part.x, top + part.y, part.w, part.h});
        }
    };
    if (p.core_texture == nullptr) {
        blend(v);
        return;
    }
    state_->screen.copy(p.core_texture, p.number, {left + c.x, top + c.y, c.w, c.h});
    blend({v.x, v.y, v.w, c.y - v.y});                      // above the core
    blend({v.x, c.y + c.h, v.w, v.y + v.h - (c.y + c.h)});  // below
    blend({v.x, c.y, c.x - v.x, c.h});                      // left of it
    blend({c.x + c.w, c.y, v.x + v.w - (c.x + c.w), c.h});  // right of it
}

const image* sdl_media::render_text(const font* face, std::string_view words, colour c) {
    return state_->texts.handle(face, words, c, frame_shown(), [&](sdl_image& line) {
        const auto& typeface = dynamic_cast<const sdl_font&>(*face);
        if (words.empty()) {
            line.height = TTF_FontHeight(typeface.face);  // an empty line has no pixels
            return std::unique_ptr<picture>();
        }
        auto pixels = std::make_unique<picture>();
        pixels->name = std::string(words);
        pixels->surface = TTF_RenderUTF8_Blended(typeface.face, pixels->name.c_str(),
                                                 SDL_Color{c.r, c.g, c.b, 255});
        if (pixels->surface == nullptr) {
            fail("TTF_RenderUTF8_Blended", TTF_GetError());
        }
        line.width = pixels->surface->w;
        line.height = pixels->surface->h;
        if (state_->renderer != nullptr) {
            state_->make_texture(*pixels);
        }
        return pixels;
    });
}

void sdl_media::present() {
    if (state_->renderer != nullptr && frame_shown()) {
        state_->screen.finish();
        if (state_->strip_on) {
            state_->strip.draw(state_->renderer, state_->screen_height, state_->screen_width);
        }
        if (state_->card_shown) {
            state_->draw_card();
            state_->card_drawn = true;
        }
        SDL_RenderPresent(state_->renderer);
    }
    state_->texts.next_frame();
    state_->mixer.reap();
}

void sdl_media::play(const sound* effect) {
    state_->mixer.play(effect);
}

void sdl_media::play_file(const std::string& path) {
    state_->mixer.play_file(path);
}

void sdl_media::wait_ms(int milliseconds) {
    SDL_Delay(static_cast<Uint32>(std::max(milliseconds, 0)));
    paced_media::wait_ms(milliseconds);
}

double sdl_media::pictures_per_second() const {
    if (state_->dummy_video) {
        return 0;
    }
    SDL_DisplayMode mode{};
    const int display = state_->window != nullptr ? SDL_GetWindowDisplayIndex(state_->window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return assumed_refresh_rate;
}

std::string sdl_media::renderer_name() const {
    SDL_RendererInfo info{};
    if (state_->renderer == nullptr || SDL_GetRendererInfo(state_->renderer, &info) != 0) {
        return "";
    }
    return info.name;
}

bool sdl_media::card_shown() const {
    return state_->card_shown;
}

// The frames run on until one that is shown has put the card on the screen (at most a screen
// refresh): a frame that is not shown draws nothing, and no frame runs while they are held.
bool sdl_media::frames_held() const {
    return state_->card_shown && state_->card_drawn;
}

void sdl_media::set_strip(const strip_lines& lines) {
    state_->strip.set(lines);
}

void sdl_media::show_strip_now() {
    if (state_->renderer != nullptr && state_->strip_on) {
        state_->strip.draw(state_->renderer, state_->screen_height, state_->screen_width);
        SDL_RenderPresent(state_->renderer);
    }
}

void sdl_media::on_click(std::function<void(int x, int y, bool secondary)> clicked) {
    state_->clicked = std::move(clicked);
}

// A click hides the card, or on the strip's "F1: keys" shows it; on the picture it is the
// game's, as keys (on_click). The strip's other words are no place to click.
void sdl_media::mouse_pressed(int x, int y, int button) {
    state& s = *state_;
    if (!s.clicked) {
        return;
    }
    if (s.card_shown) {
        s.card_shown = false;
        s.card_drawn = false;
        s.screen.watch();
        return;
    }
    if (s.strip_on && s.card != nullptr && s.strip.on_keys_hint(x, y)) {
        s.card_shown = true;
        s.card_drawn = false;
        s.screen.watch();
        return;
    }
    if (x >= 0 && y >= 0 && x < s.screen_width && y < s.screen_height &&
        (button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT)) {
        s.clicked(x, y, button == SDL_BUTTON_RIGHT);
    }
}

void sdl_media::on_card(std::function<card_lines()> words) {
    state_->card_words = std::move(words);
}

void sdl_media::on_hover(std::function<void(int x, int y)> hovered) {
    state_->hovered = std::move(hovered);
}

// The first report only says where the pointer rests as the window opens under it: a pointer
// the player has not moved chooses nothing.
void sdl_media::mouse_moved(int x, int y) {
    state& s = *state_;
    const bool moved = s.pointer_seen;
    s.pointer_seen = true;
    if (moved && s.hovered && !s.card_shown && x >= 0 && y >= 0 && x < s.screen_width &&
        y < s.screen_height) {
        s.hovered(x, y);
    }
}

int sdl_media::window_scale() const {
    return state_->scale;
}

int sdl_media::live_samples() const {
    return state_->mixer.live_samples();
}

void sdl_media::shut_down() {
    state& s = *state_;
    s.mixer.close();
    s.pads.close();
    s.strip.close();  // its textures before the renderer, its font before TTF_Quit
    for (TTF_Font** face : {&s.card_font, &s.card_heading_font}) {
        if (*face != nullptr) {
            TTF_CloseFont(*face);
            *face = nullptr;
        }
    }
    for (const auto& face : s.fonts) {
        TTF_CloseFont(face->face);
    }
    s.fonts.clear();
    if (s.text_started) {
        TTF_Quit();
        s.text_started = false;
    }
    // Textures go before their renderer.
    s.texts.clear();
    s.images.clear();
    s.pictures.clear();
    s.screen.detach();
    if (s.card != nullptr) {
        SDL_DestroyTexture(s.card);
        s.card = nullptr;
    }
    s.card_shown = false;
    if (s.renderer != nullptr) {
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
    if (s.window != nullptr) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (s.image_started) {
        IMG_Quit();
        s.image_started = false;
    }
    if (s.sdl_started) {
        SDL_Quit();
        s.sdl_started = false;
    }
}

}  // namespace korvanth
