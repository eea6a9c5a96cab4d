// The real asset files through the real SDL backend: every one exists, decodes and has the size
// the screens are laid out for. Runs from the repository root with the dummy video/audio drivers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "opponent/enemy_messages.h"
#include "platform/sdl/sdl_media.h"
#include "shell/captions.h"
#include "shell/catalogue.h"

namespace korvanth {
namespace {

// Loads the game's pictures, fonts and sounds through sdl_media, with a window of 850 by 750
// opened by the fixture before each test body. load_catalogue has to run before the shared assets
// are read, since the size checks and the caption test work on what it loaded. The caption test
// also installs the backend as the shared media layer and takes it out again at its end.
class RealMedia : public ::testing::Test {
  protected:
    RealMedia() { sdl.open_window(850, 750, "KORVANTH"); }
    sdl_media sdl;
};

// A null picture must stop the helper before it is dereferenced. The fatal check leaves just this
// function, so the calling test goes on to its next picture. The name is printed because many
// pictures share these lines.
void expect_size(const char* name, const image* picture, int width, int height) {
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->width, width) << name;
    EXPECT_EQ(picture->height, height) << name;
}

// For pictures that may vary in size as long as they fit the given box. The lower bound keeps an
// empty picture from passing as one that fits.
void expect_at_most(const char* name, const image* picture, int width, int height) {
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_GT(picture->width, 0) << name;
    EXPECT_GT(picture->height, 0) << name;
    EXPECT_LE(picture->width, width) << name;
    EXPECT_LE(picture->height, height) << name;
}

TEST_F(RealMedia, EveryAssetLoadsWithTheSizeTheScreensExpect) {
    // Fatal, because after a failed load the catalogue pointers below could not be relied on.
    ASSERT_NO_THROW(load_catalogue(sdl));
    const asset_catalogue& a = assets;

    expect_size("blank", a.blank_image, 1, 1);
    for (const image* tile : {a.blue, a.green, a.brown, a.green_a, a.green_a_upgraded, a.green_r,
                              a.green_m, a.green_m_upgraded}) {
        expect_size("tile", tile, 50, 50);
    }
    expect_size("build highlighter", a.build_highlighter, 50, 50);
    expect_size("attack highlighter", a.attack_highlighter, 50, 50);
    expect_size("build panel", a.build_image, 150, 105);
    for (const image* icon : {a.build_a, a.build_r, a.build_m, a.build_destroy, a.build_upgrade,
                              a.build_clear, a.build_attack, a.build_messages}) {
        expect_size("tool icon", icon, 70, 60);
    }
    for (const image* warning :
         {a.cannot_build_on_water, a.cannot_build_on_building, a.cannot_build_on_brown,
          a.cannot_destroy_land, a.cannot_destroy_water, a.cannot_upgrade_building,
          a.cannot_upgrade_already_upgraded_building, a.cannot_upgrade_water, a.cannot_upgrade_land,
          a.do_not_need_to_clear_land, a.cannot_clear_water, a.do_not_use_clear_to_clear_building,
          a.unit_does_not_attack}) {
        expect_at_most("warning", warning, 560, 28);
    }
    expect_size("big explosion", a.big_explosion, 150, 150);
    expect_size("funds box", a.funds_box, 200, 95);
    expect_at_most("title", a.title_image, 800, 240);
    for (const image* small :
         {a.missile_blue, a.missile_blue_double, a.missile_white, a.missile_explosion}) {
        expect_at_most("missile or explosion", small, 150, 150);
    }
    // Compared with the picture it mirrors and not with fixed numbers, so a new missile drawing
    // needs no change here.
    expect_size("mirrored missile", a.missile_blue_mirrored, a.missile_blue->width,
                a.missile_blue->height);

    // Every image draws and every font renders a line.
    sdl.fill({0, 0, 0});
    for (const image* picture :
         {a.blank_image, a.green_m_upgraded, a.title_image, a.missile_blue_double_mirrored}) {
        // Positions may be fractions and are cut toward zero, so this lands at (10, 20).
        sdl.draw(picture, 10.7, 20.2);
    }
    for (const font* face :
         {a.font, a.paused_font, a.game_over_font, a.funds_font, a.cost_font, a.credit_font}) {
        const image* line = sdl.render_text(face, "Declare War!", {255, 255, 255});
        EXPECT_GT(line->width, 0);
        // Catches a font opened at the wrong size: a line is at least as tall as the point size
        // asked for.
        EXPECT_GE(line->height, face->point_size) << "size " << face->point_size;
        sdl.draw(line, 0, 0);
    }
    sdl.present();
}

TEST_F(RealMedia, TheEnemyMessagesExistAndDecode) {
    for (const char* file :
         {"enemy-message-best-aas.wav", "enemy-message-pass-your-aas.wav",
          "enemy-message-how-fun-is-hardball.wav", "enemy-message-no-quarter.wav"}) {
        // Loading is enough to find a missing or undecodable file; nothing needs to be played.
        EXPECT_NO_THROW(sdl.load_sound(asset_folder + "audio/" + file)) << file;
    }
}

// Measured in the game's font, every enemy message's caption stays inside the window, and only
// the one too wide for a line is broken: the others look as they always did.
TEST_F(RealMedia, EveryEnemyMessagesCaptionFitsTheWindow) {
    ASSERT_NO_THROW(load_catalogue(sdl));
    // caption_lines is handed nothing but the words, so the layer and the fonts must be in place
    // before it is called.
    set_media_layer(&sdl);
    // The number is how many lines the caption must take in the window.
    const std::pair<const char*, std::size_t> messages[] = {
        {"enemy-message-best-aas.wav", 2},
        {"enemy-message-pass-your-aas.wav", 1},
        {"enemy-message-how-fun-is-hardball.wav", 1},
        {"enemy-message-no-quarter.wav", 1},
    };
    for (const auto& [file, line_count] : messages) {
        SCOPED_TRACE(file);
        const std::string words(enemy_words_of(file));
        const std::vector<caption_line> lines = caption_lines(words);
        EXPECT_EQ(lines.size(), line_count);
        std::string read;
        for (const caption_line& line : lines) {
            EXPECT_GE(line.x, 0);
            // The shadow reaches 2 pixels past the picture: a line at x 20 may be at most 828
            // wide, since 20 + 828 + 2 = 850.
            EXPECT_LE(line.x + line.picture->width + 2, 850) << line.words << ", with its shadow";
            // Joining the lines with single spaces must give back the original words, so a break
            // may replace one space but not drop, repeat or reorder a word.
            read += (read.empty() ? "" : " ") + line.words;
        }
        EXPECT_EQ(read, words);
    }
    // The backend dies with the fixture, and the shared pointer would otherwise outlive it and
    // dangle in later tests.
    set_media_layer(nullptr);
}

TEST_F(RealMedia, AMissingFileIsNamedInTheError) {
    try {
        sdl.load_image("./assets/images/no-such-picture.png");
        FAIL() << "a missing image loaded";
    } catch (const media_error& failure) {
        // The message must hold the path as it was passed in, so that a player's error report
        // tells which file is absent.
        EXPECT_NE(std::string(failure.what()).find("./assets/images/no-such-picture.png"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace korvanth
