// The browser draws the desktop's picture: every image of the game blended by the web layer's
// arithmetic gives exactly the pixels SDL's blitter gives, and its texts have SDL_ttf's boxes.
// Runs from the repository root.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/web/web_pixels.h"
#include "platform/web/web_text.h"

namespace korvanth::tests {
namespace {

// Draws the same content twice, once with SDL and once with the web layer's pixel_frame, and
// counts the pixels that differ. Images and random colours must agree exactly; for texts the
// height must be equal and the width close, and their pixels are not compared. The three channels
// of this background differ from one another, so a mix-up of red and blue cannot go unnoticed.
constexpr colour background{10, 20, 149};

// The web frame's pixel as the window's RGB888 word.
Uint32 as_rgb888(rgba pixel) {
    // The web pixel keeps red in its lowest byte and RGB888 keeps blue there, so the two swap
    // while green stays put. The background, 0x95140a without its alpha, becomes 0x0a1495.
    return ((pixel & 0xff) << 16) | (pixel & 0xff00) | ((pixel >> 16) & 0xff);
}

// `picture` blended on the background by SDL, as the software renderer does on the window.
SDL_Surface* blended_by_sdl(SDL_Surface* picture) {
    // The caller owns the returned surface and must free it.
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(screen, nullptr,
                 SDL_MapRGB(screen->format, background.r, background.g, background.b));
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(picture, nullptr, screen, nullptr);
    return screen;
}

// Pixels (colour only) where the two pictures differ.
int differences(const SDL_Surface* desktop, const pixel_frame& browser) {
    int count = 0;
    for (int y = 0; y < desktop->h; ++y) {
        // pitch counts bytes and may exceed four times the width, so the row is found on a byte
        // pointer before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(desktop->pixels) + y * desktop->pitch);
        for (int x = 0; x < desktop->w; ++x) {
            // The top byte of an RGB888 word carries no colour, so it is masked off.
            count += (row[x] & 0xffffff) != as_rgb888(browser.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST(BrowserPixels, EveryImageBlendsToTheDesktopsPixels) {
    int images = 0;
    for (const auto& entry : std::filesystem::directory_iterator("assets/images")) {
        const std::string path = entry.path().string();
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        // Gives all files one layout with an alpha channel; a file without alpha becomes opaque.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* desktop = blended_by_sdl(argb);

        const pixel_picture decoded = decode_picture_file(path);
        // Sizes must agree first, because differences walks the desktop's width and height and
        // reads the browser frame at the same places.
        ASSERT_EQ(decoded.width, loaded->w);
        ASSERT_EQ(decoded.height, loaded->h);
        pixel_frame browser(decoded.width, decoded.height);
        browser.fill(background);
        browser.draw(decoded, 0, 0);
        EXPECT_EQ(differences(desktop, browser), 0) << path;
        SDL_FreeSurface(desktop);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(loaded);
        ++images;
    }
    // With an empty folder the loop would check nothing and still pass.
    EXPECT_GT(images, 30);
}

TEST(BrowserPixels, EveryColourAndAlphaBlendsAsSdlBlends) {
    // One row of random translucent pixels over one row of random opaque ones.
    std::mt19937 twister(5);
    // 65,536 random pairs; the fixed seed repeats the same ones on each run, so a failure can be
    // reproduced.
    constexpr int count = 1 << 16;
    SDL_Surface* over = SDL_CreateRGBSurfaceWithFormat(0, count, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* under = SDL_CreateRGBSurfaceWithFormat(0, count, 1, 32, SDL_PIXELFORMAT_RGB888);
    pixel_picture picture{count, 1, {}};
    pixel_frame browser(count, 1);
    for (int x = 0; x < count; ++x) {
        const Uint32 source = twister();
        const Uint32 screen = twister() & 0xffffff;
        static_cast<Uint32*>(over->pixels)[x] = source;
        static_cast<Uint32*>(under->pixels)[x] = screen;
        // Splits the ARGB word into the red, green, blue, alpha order of pixel_of: 0x80ff2010
        // gives 0xff, 0x20, 0x10 and alpha 0x80.
        picture.pixels.push_back(
            pixel_of((source >> 16) & 0xff, (source >> 8) & 0xff, source & 0xff, source >> 24));
        // The lower row goes in one opaque pixel at a time and has to be complete before the
        // translucent row is drawn over it.
        browser.draw(
            pixel_picture{
                1, 1, {pixel_of((screen >> 16) & 0xff, (screen >> 8) & 0xff, screen & 0xff)}},
            x, 0);
    }
    SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(over, nullptr, under, nullptr);
    browser.draw(picture, 0, 0);
    EXPECT_EQ(differences(under, browser), 0);
    SDL_FreeSurface(over);
    SDL_FreeSurface(under);
}

TEST(BrowserPixels, TextsHaveSdlTtfsHeightAndAboutItsWidth) {
    ASSERT_EQ(TTF_Init(), 0);
    const char* font_path = "assets/fonts/Andika-R.ttf";
    for (const int size : {20, 25, 30, 50, 80, 120}) {
        TTF_Font* desktop = TTF_OpenFont(font_path, size);
        ASSERT_NE(desktop, nullptr);
        const text_face browser(font_path, size);
        EXPECT_EQ(browser.line_height(), TTF_FontHeight(desktop)) << size;
        for (const char* words : {"Declare War!", "Resign!", "$150", "Time: 20", "ENEMY MESSAGE"}) {
            int width = 0;
            int height = 0;
            TTF_SizeUTF8(desktop, words, &width, &height);
            const pixel_picture line = browser.render(words, {255, 255, 255});
            EXPECT_EQ(line.height, height) << size << " " << words;
            // The allowance grows with the text: a width of 80 may be off by 1 pixel, a width of
            // 250 by 3, as the division drops the fraction.
            EXPECT_NEAR(line.width, width, 1 + width / 100) << size << " " << words;
        }
        // Fonts have to be closed before TTF_Quit shuts the library down.
        TTF_CloseFont(desktop);
    }
    TTF_Quit();
}

}  // namespace
}  // namespace korvanth::tests
