// What the SDL backend puts on the window, pixel by pixel, against SDL's own plain blending of
// the same files: the quick ways of drawing (opaque pictures copied, transparent margins left
// out, mirrors made once) must not change a pixel. And a frame that is not shown draws nothing.
// Runs from the repository root with the dummy video/audio drivers.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/sdl_media.h"

namespace korvanth {
namespace {

constexpr colour background{10, 20, 149};

SDL_Surface* window_pixels() {
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            return SDL_GetWindowSurface(window);
        }
    }
    return nullptr;
}

// A surface like the window's, filled with the background.
SDL_Surface* blank_like(const SDL_Surface* screen) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, screen->format->format);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, background.r, background.g, background.b));
    return s;
}

void mirror(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        std::reverse(row, row + s->w);
    }
}

// Counts the pixels (colour only) in which two surfaces of the same format differ.
int differences(const SDL_Surface* a, const SDL_Surface* b) {
    int count = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            count += (ra[x] & 0xffffff) != (rb[x] & 0xffffff) ? 1 : 0;
        }
    }
    return count;
}

class drawing_test : public ::testing::Test {
  protected:
    drawing_test() { sdl.open_window(850, 750, "KORVANTH"); }
    sdl_media sdl;
};

TEST_F(drawing_test, pictures_land_on_the_window_as_plain_blending_would_put_them) {
    struct case_ {
        const char* file;
        bool mirrored;
    };
    for (const case_ c : {case_{"green-square-a.png", false}, case_{"funds-box.png", false},
                          case_{"build-image.png", false}, case_{"square-highlighter.png", false},
                          case_{"missile-blue-double.png", true}, case_{"title.png", false},
                          case_{"big-explosion.png", false}, case_{"blank.png", false}}) {
        const std::string path = std::string("./assets/images/") + c.file;
        const image* loaded = sdl.load_image(path);
        const image* picture = c.mirrored ? sdl.mirror_image(loaded) : loaded;
        sdl.fill(background);
        sdl.draw(picture, 30.9, 41.2);  // cut toward zero: (30, 41)
        sdl.present();

        SDL_Surface* screen = window_pixels();
        ASSERT_NE(screen, nullptr);
        SDL_Surface* expected = blank_like(screen);
        SDL_Surface* file = IMG_Load(path.c_str());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
        if (c.mirrored) {
            mirror(argb);
        }
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_BLEND);
        SDL_Rect at{30, 41, 0, 0};
        SDL_BlitSurface(argb, nullptr, expected, &at);
        EXPECT_EQ(differences(screen, expected), 0) << c.file;
        SDL_FreeSurface(argb);
        SDL_FreeSurface(file);
        SDL_FreeSurface(expected);
    }
}

TEST_F(drawing_test, a_text_lands_as_plain_blending_would_put_it) {
    const font* face = sdl.open_font("./assets/fonts/Andika-R.ttf", 50);
    sdl.fill(background);
    sdl.draw(sdl.render_text(face, "$150", colour{0, 0, 0}), 70, 607);
    sdl.present();

    SDL_Surface* screen = window_pixels();
    ASSERT_NE(screen, nullptr);
    SDL_Surface* expected = blank_like(screen);
    TTF_Font* same = TTF_OpenFont("./assets/fonts/Andika-R.ttf", 50);
    SDL_Surface* words = TTF_RenderUTF8_Blended(same, "$150", SDL_Color{0, 0, 0, 255});
    SDL_Rect at{70, 607, 0, 0};
    SDL_BlitSurface(words, nullptr, expected, &at);
    EXPECT_EQ(differences(screen, expected), 0);
    SDL_FreeSurface(words);
    TTF_CloseFont(same);
    SDL_FreeSurface(expected);
}

// Frame after frame the window shows what filling it and blending every picture on it
// would, though a frame writes only where the picture changed since the one before, and a
// picture on the plain background is copied as blended on that colour beforehand.
TEST_F(drawing_test, frames_that_move_and_repeat_end_as_plain_drawing_would_end_them) {
    struct placed {
        const char* file;
        int x;
        int y;
        int dx;  // moved this far every frame
    };
    const placed pictures[] = {{"green-square-a.png", 50, 50, 0},
                               {"green-square-a.png", 100, 50, 0},
                               {"build-image.png", 650, 50, 0},
                               {"square-highlighter.png", 50, 50, 25},
                               {"missile-blue-double.png", 300, 250, 7},
                               {"funds-box.png", 60, 60, 3},  // blended over the tiles
                               {"green-square-a.png", 37, 410, 1}};
    std::vector<const image*> loaded;
    std::vector<SDL_Surface*> plain;
    for (const placed& p : pictures) {
        const std::string path = std::string("./assets/images/") + p.file;
        loaded.push_back(sdl.load_image(path));
        SDL_Surface* file = IMG_Load(path.c_str());
        plain.push_back(SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_SetSurfaceBlendMode(plain.back(), SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(file);
    }
    for (int frame = 0; frame < 8; ++frame) {
        const colour paint = frame == 5 ? colour{200, 30, 30} : background;  // one red frame
        sdl.fill(paint);
        SDL_Surface* screen = window_pixels();
        ASSERT_NE(screen, nullptr);
        SDL_Surface* expected = blank_like(screen);
        SDL_FillRect(expected, nullptr, SDL_MapRGB(expected->format, paint.r, paint.g, paint.b));
        const int step = frame % 4;  // moves, then comes back to where it was
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const placed& p = pictures[i];
            sdl.draw(loaded[i], p.x + p.dx * step, p.y);
            SDL_Rect at{p.x + p.dx * step, p.y, 0, 0};
            SDL_BlitSurface(plain[i], nullptr, expected, &at);
        }
        sdl.present();
        EXPECT_EQ(differences(window_pixels(), expected), 0) << "frame " << frame;
        SDL_FreeSurface(expected);
    }
    for (SDL_Surface* s : plain) {
        SDL_FreeSurface(s);
    }
}

// A window resized gets a new surface: the frame after it draws everything again, scaled or
// one to one, and not only what changed.
TEST_F(drawing_test, after_a_resize_the_whole_picture_is_drawn_again) {
    const std::string path = "./assets/images/green-square-a.png";
    const image* tile = sdl.load_image(path);
    auto frame = [&] {
        sdl.take_events();  // the window events reach the backend here, as in the game
        sdl.fill(background);
        sdl.draw(tile, 100, 100);
        sdl.present();
    };
    frame();
    frame();
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 900, 750);  // scaled for a frame: everything is drawn
    frame();
    SDL_SetWindowSize(window, 850, 750);
    frame();
    SDL_SetWindowSize(window, 900, 750);  // and back between two frames: a new surface all
    SDL_SetWindowSize(window, 850, 750);  // the same, one to one as before
    frame();
    SDL_Surface* screen = window_pixels();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->w, 850);
    SDL_Surface* expected = blank_like(screen);
    SDL_Surface* file = IMG_Load(path.c_str());
    SDL_Rect at{100, 100, 0, 0};
    SDL_BlitSurface(file, nullptr, expected, &at);
    EXPECT_EQ(differences(screen, expected), 0);
    SDL_FreeSurface(file);
    SDL_FreeSurface(expected);
}

TEST_F(drawing_test, a_frame_not_shown_leaves_the_window_as_it_was) {
    const image* tile = sdl.load_image("./assets/images/green-square-a.png");
    const font* face = sdl.open_font("./assets/fonts/Andika-R.ttf", 25);
    sdl.fill(background);
    sdl.present();
    SDL_Surface* screen = window_pixels();
    ASSERT_NE(screen, nullptr);
    SDL_Surface* before = SDL_DuplicateSurface(screen);

    sdl.show_frame(false);
    sdl.fill(colour{255, 255, 255});
    sdl.draw(tile, 100, 100);
    EXPECT_NE(sdl.render_text(face, "Time: 7", colour{255, 255, 255}), nullptr);
    sdl.present();
    EXPECT_EQ(differences(window_pixels(), before), 0);

    sdl.show_frame(true);  // the next shown frame draws again
    sdl.fill(colour{255, 255, 255});
    sdl.present();
    EXPECT_GT(differences(window_pixels(), before), 0);
    SDL_FreeSurface(before);
}

TEST_F(drawing_test, the_dummy_screen_takes_every_frame) {
    EXPECT_EQ(sdl.pictures_per_second(), 0);
    EXPECT_EQ(sdl.renderer_name(), "software");
}

}  // namespace
}  // namespace korvanth
