// The assist's strip in the real window: below the picture, which stays the game's own in every
// pixel, and a click on the picture handed out in the picture's pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "game_window.h"
#include "platform/sdl/sdl_media.h"
#include "session/game_session.h"
#include "shell/catalogue.h"

namespace korvanth::tests {
namespace {

// A digest of the rows [top, bottom) of the window as it was last presented.
std::uint64_t rows_digest(int top, int bottom) {
    const SDL_Surface* s = SDL_GetWindowSurface(game_window());
    std::uint64_t digest = 1469598103934665603ull;
    for (int y = top; y < bottom; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 850; ++x) {
            digest = (digest ^ (row[x] & 0xffffff)) * 1099511628211ull;
        }
    }
    return digest;
}

std::size_t colours_in_rows(int top, int bottom) {
    const SDL_Surface* s = SDL_GetWindowSurface(game_window());
    std::set<Uint32> colours;
    for (int y = top; y < bottom; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        colours.insert(row, row + 850);
    }
    return colours.size();
}

// The dummy screen (1024 x 768) has no room for the window with its strip, which opens smaller;
// the test gives it the size it would have on a larger screen.
void give_window_size(sdl_media& sdl, int width, int height) {
    SDL_SetWindowSize(game_window(), width, height);
    sdl.take_events();
}

struct played {
    std::vector<std::uint64_t> pictures;  // the game's 850 x 750, frame by frame
    int window_height = 0;
    int logical_height = 0;         // what the game and its strip draw
    std::size_t strip_colours = 0;  // under the picture, in the last frame
};

played replay(const std::string& path, bool assist) {
    played seen;
    game_session game({.replay_path = path, .assist = assist});
    sdl_media sdl(sdl_settings{.strip_font_path = assist ? font_file : ""});
    EXPECT_TRUE(game.start(sdl, sdl));
    if (assist) {
        game.on_strip([&sdl](const strip_text& shown) {
            sdl.set_strip({.top_left = shown.turn,
                           .top_right = shown.match,
                           .bottom_left = shown.help,
                           .bottom_right = shown.keys});
        });
    }
    SDL_RenderGetLogicalSize(SDL_GetRenderer(game_window()), nullptr, &seen.logical_height);
    seen.window_height = 750 + (assist ? sdl_strip_height : 0);
    give_window_size(sdl, 850, seen.window_height);
    while (game.step() == game_step::ran) {
        seen.pictures.push_back(rows_digest(0, 750));
        if (assist) {
            seen.strip_colours = colours_in_rows(750, seen.window_height);
        }
    }
    return seen;
}

// A whole recorded game with and without the strip: every frame's picture above it the same.
TEST(Strip, ThePictureAboveTheStripIsTheGamesInEveryPixel) {
    const played plain = replay("tests/games/flights.krec", false);
    const played assisted = replay("tests/games/flights.krec", true);
    EXPECT_EQ(plain.logical_height, 750) << "a replay without the assist has no strip";
    EXPECT_EQ(assisted.logical_height, 750 + sdl_strip_height);
    ASSERT_EQ(plain.pictures.size(), 4742u);
    EXPECT_EQ(plain.pictures, assisted.pictures);
    EXPECT_GT(assisted.strip_colours, 20u) << "the band, its rule and antialiased words";
}

// A click on the picture reaches the game in the picture's pixels, also in a window scaled
// twice; one under the picture (on the strip) does not.
TEST(Strip, AClickIsHandedOutInThePicturesPixels) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        sdl_media sdl(sdl_settings{.scale = scale, .strip_font_path = font_file});
        sdl.open_window(850, 750, "KORVANTH");
        std::vector<SDL_Point> clicks;
        sdl.on_click([&clicks](int x, int y, bool) { clicks.push_back({x, y}); });
        give_window_size(sdl, 850 * scale, (750 + sdl_strip_height) * scale);
        for (const SDL_Point at : {SDL_Point{120, 170}, SDL_Point{425, 780}}) {
            SDL_Event event{};
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = SDL_PRESSED;
            event.button.windowID = SDL_GetWindowID(game_window());
            // The window's pixels, as the mouse gives them.
            event.button.x = at.x * scale;
            event.button.y = at.y * scale;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        sdl.take_events();
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].x, 120);
        EXPECT_EQ(clicks[0].y, 170);
    }
}

}  // namespace
}  // namespace korvanth::tests
