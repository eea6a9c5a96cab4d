// The window as the player gets it: it fits the screen, a scale that is not whole is smoothed
// and a whole one stays crisp, and F1's keys card lies over the picture until F1 or Escape.
// Runs from the repository root with the dummy video driver, whose screen is 1024 x 768.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game_window.h"
#include "platform/sdl/sdl_media.h"

namespace korvanth::tests {
namespace {

// Every colour on the window.
std::set<Uint32> colours_shown() {
    std::set<Uint32> colours;
    const SDL_Surface* s = SDL_GetWindowSurface(game_window());
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            colours.insert(row[x] & 0xffffff);
        }
    }
    return colours;
}

Uint32 pixel_at(int x, int y) {
    const SDL_Surface* s = SDL_GetWindowSurface(game_window());
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] &
           0xffffff;
}

void press(SDL_Keycode code) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

TEST(WindowFit, AScaleThatDoesNotFitTheScreenIsLoweredToOneThatDoes) {
    SDL_Rect room{};
    for (const auto& [wanted, width, height] : {std::tuple{1, 850, 750}, std::tuple{8, 850, 750}}) {
        sdl_media sdl(sdl_settings{.scale = wanted});
        sdl.open_window(850, 750, "KORVANTH");
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &room), 0) << SDL_GetError();
        ASSERT_LT(room.w, 1700) << "the dummy screen is expected smaller than scale 2";
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(game_window(), &w, &h);
        EXPECT_EQ(w, width) << "--scale " << wanted;
        EXPECT_EQ(h, height) << "--scale " << wanted;
        EXPECT_EQ(sdl.window_scale(), 1);
        sdl.shut_down();
    }
}

// Full screen opens the same fitted window beneath it, the one that F11 brings back; the line
// says so in full screen's words.
TEST(WindowFit, FullScreenFitsTheWindowThatF11BringsBack) {
    SDL_Rect room{};
    testing::internal::CaptureStderr();
    sdl_media sdl(sdl_settings{.scale = 8, .fullscreen = true});
    sdl.open_window(850, 750, "KORVANTH");
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &room), 0) << SDL_GetError();
    EXPECT_NE(SDL_GetWindowFlags(game_window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(sdl.window_scale(), 1);
    EXPECT_EQ(said, "korvanth: --scale 8 does not fit the screen's usable " +
                        std::to_string(room.w) + " x " + std::to_string(room.h) +
                        ": F11 leaves full screen for a window of 850 x 750\n");
    sdl.shut_down();
}

// The tile pictures drawn at 1x, 2x and 1.5x the window: at a whole scale only the colours of
// the plain picture appear, at another the smoothing blends new ones between them.
TEST(WindowFit, ANonWholeScaleIsSmoothAndAWholeOneCrisp) {
    sdl_media sdl;
    sdl.open_window(850, 750, "KORVANTH");
    const image* tile = sdl.load_image("./assets/images/green-square-a.png");
    const image* cursor = sdl.load_image("./assets/images/square-highlighter.png");
    auto frame_at = [&](int w, int h) {
        SDL_SetWindowSize(game_window(), w, h);
        sdl.take_events();
        sdl.fill({10, 20, 149});
        sdl.draw(tile, 100, 100);
        sdl.draw(cursor, 100, 100);
        sdl.present();
        return colours_shown();
    };
    const std::set<Uint32> plain = frame_at(850, 750);
    const std::set<Uint32> doubled = frame_at(1700, 1500);
    EXPECT_TRUE(std::includes(plain.begin(), plain.end(), doubled.begin(), doubled.end()))
        << "scale 2 made colours of its own";
    const std::set<Uint32> smoothed = frame_at(1275, 1125);
    EXPECT_FALSE(std::includes(plain.begin(), plain.end(), smoothed.begin(), smoothed.end()))
        << "scale 1.5 was not smoothed";
    EXPECT_TRUE(frame_at(1700, 1500) == doubled) << "crisp again at a whole scale";
    sdl.shut_down();
}

TEST(KeysCard, F1ShowsItOverThePictureUntilF1OrEscape) {
    sdl_media sdl(sdl_settings{.card_path = "./assets/images/keys-card.png"});
    sdl.open_window(850, 750, "KORVANTH");
    const colour blue{10, 20, 149};
    const Uint32 blue_pixel = 0x0a1495;
    auto frame = [&] {
        std::vector<key> keys;
        for (const input_event& e : sdl.take_events()) {
            keys.push_back(e.key);
        }
        sdl.fill(blue);
        sdl.present();
        return keys;
    };
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(pixel_at(425, 375), blue_pixel);

    press(SDLK_F1);
    EXPECT_TRUE(frame().empty()) << "F1 is not a key of the game";
    EXPECT_TRUE(sdl.card_shown());
    // The card, 720 x 730, centred: its dark face where the fill was, its frame at its edge.
    EXPECT_NE(pixel_at(425, 375), blue_pixel);
    EXPECT_EQ(pixel_at(64, 9), blue_pixel) << "outside the card";
    EXPECT_NE(pixel_at(65, 10), blue_pixel) << "the card's corner";
    press(SDLK_z);
    EXPECT_EQ(frame(), std::vector<key>{key::z}) << "the game plays on under the card";
    EXPECT_NE(pixel_at(425, 375), blue_pixel) << "and the card stays over it";

    press(SDLK_ESCAPE);
    EXPECT_TRUE(frame().empty()) << "the Escape that hides the card is the card's";
    EXPECT_FALSE(sdl.card_shown());
    EXPECT_EQ(pixel_at(425, 375), blue_pixel);
    press(SDLK_ESCAPE);
    EXPECT_EQ(frame(), std::vector<key>{key::escape}) << "without the card, Escape is the game's";

    press(SDLK_F1);
    frame();
    press(SDLK_F1);
    frame();
    EXPECT_FALSE(sdl.card_shown());
    EXPECT_EQ(pixel_at(425, 375), blue_pixel);
    sdl.shut_down();
}

// The card's own words, asked for as it is drawn, lie under its table: where the picture leaves
// its face plain, the words of the moment are drawn.
TEST(KeysCard, ItsWordsOfTheMomentAreDrawnUnderTheTable) {
    sdl_media sdl(sdl_settings{.card_path = "./assets/images/keys-card.png",
                               .card_font_path = "./assets/fonts/Andika-R.ttf"});
    sdl.open_window(850, 750, "KORVANTH");
    int asked = 0;
    std::string heading;
    sdl.on_card([&] {
        ++asked;
        return card_lines{.heading = heading, .lines = {heading}, .footer = heading};
    });
    // The pixels of the card's words, which its picture leaves one colour.
    const auto inked = [] {
        std::set<Uint32> seen;
        for (int y = 10 + 488; y < 10 + 600; ++y) {
            for (int x = 65 + 28; x < 65 + 400; ++x) {
                seen.insert(pixel_at(x, y));
            }
        }
        return seen.size();
    };
    for (const std::string words : {"", "Your next missile"}) {
        SCOPED_TRACE(words);
        heading = words;
        press(SDLK_F1);
        sdl.take_events();
        sdl.fill(colour{10, 20, 149});
        sdl.present();
        ASSERT_TRUE(sdl.card_shown());
        EXPECT_EQ(inked() > 1, !words.empty());
        press(SDLK_F1);
        sdl.take_events();
    }
    EXPECT_EQ(asked, 2);
    sdl.shut_down();
}

}  // namespace
}  // namespace korvanth::tests
