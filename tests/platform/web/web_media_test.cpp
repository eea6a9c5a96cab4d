// The browser's media layer through a page that only records: what reaches the canvas, the
// keys, the sounds, and the frames that are not shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/web/web_media.h"

namespace korvanth::tests {
namespace {

// Runs web_media against a page that records instead of showing or sounding anything, then
// compares the record with what the calls should have produced. Pictures are drawn into a frame
// that reaches the page at present, key presses wait in a queue until take_events, and sounds go
// over as file bytes and are then played by the number the page gave. The page is declared before
// the layer in each test because the layer works through it until it is destroyed. Pictures,
// sounds and fonts come from the real asset folder, and two tests build a temporary folder of
// their own.
const std::string assets = KORVANTH_ASSETS_DIR;

struct page_log : web_page {
    // Row by row from the top, so the pixel at (x, y) is shown[y * width + x].
    std::vector<rgba> shown;  // the last picture shown
    int shows = 0;
    std::string caption;
    int loaded = 0;
    std::vector<int> played;
    int played_once = 0;
    int forgotten = 0;
    // Moves only when a test changes it, so deadlines given as now plus something never run out by
    // themselves.
    std::uint64_t now = 1000;

    void set_caption(const std::string& c) override { caption = c; }
    void show(const pixel_frame& frame) override {
        // A copy, so the picture can still be examined after the layer draws the next one.
        shown.assign(frame.pixels(), frame.pixels() + frame.width() * frame.height());
        ++shows;
    }
    // Numbers count up from 0, so the first sound loaded is the one played as 0.
    int load_sound(const std::vector<unsigned char>&) override { return loaded++; }
    void play_sound(int number) override { played.push_back(number); }
    void play_once(const std::vector<unsigned char>&) override { ++played_once; }
    void forget_sounds() override { ++forgotten; }
    std::uint64_t now_ms() override { return now; }
};

TEST(WebMedia, PicturesLandCutTowardZeroAndAFrameNotShownCostsNothing) {
    page_log page;
    web_media web(page);
    const image* tile = web.load_image(assets + "/images/green-square.png");
    web.open_window(100, 80, "KORVANTH");
    EXPECT_EQ(page.caption, "KORVANTH");
    // Stops here if the tile is another size, since the pixel positions below are worked out from
    // 50.
    ASSERT_EQ(tile->width, 50);

    web.fill({1, 2, 3});
    // Rounding down would give row -1 instead of 0. The tile would then end at row 48, and the
    // check of row 49 below would find the fill colour.
    web.draw(tile, 10.9, -0.9);  // lands at (10, 0)
    web.present();
    ASSERT_EQ(page.shows, 1);
    const rgba corner = page.shown[0];
    EXPECT_EQ(corner, pixel_of(1, 2, 3));
    EXPECT_NE(page.shown[10], corner);             // the tile's first column
    EXPECT_EQ(page.shown[9], corner);              // just left of it
    // The tile covers columns 10 to 59 and rows 0 to 49. In a window 100 wide its last row starts
    // at index 49 * 100 + 10 = 4910, and index 5010 is the first pixel below it.
    EXPECT_NE(page.shown[49 * 100 + 10], corner);  // its last row
    EXPECT_EQ(page.shown[50 * 100 + 10], corner);

    web.show_frame(false);
    web.fill({200, 0, 0});
    // Text and size both differ, yet the same image comes back, which can only be so if neither
    // line was really drawn.
    EXPECT_EQ(web.render_text(web.open_font(assets + "/fonts/Andika-R.ttf", 20), "new", {}),
              web.render_text(web.open_font(assets + "/fonts/Andika-R.ttf", 30), "other", {}))
        << "a frame that is not shown rasterises no text";
    web.present();
    EXPECT_EQ(page.shows, 1);
    web.show_frame(true);
    // Nothing was drawn since the frame was turned back on, so this shows what the last shown
    // frame left. Had the hidden fill landed, the corner would be (200, 0, 0) instead of (1, 2,
    // 3).
    web.present();
    EXPECT_EQ(page.shown[0], corner) << "the fill of the frame not shown never happened";
}

// Every key the page knows, entry by entry: each letter with and without Shift (or Caps
// Lock), the keys whose character Shift changes, and the keypad's, which are keys of their own.
TEST(WebMedia, KeysFromThePageAreTheGamesKeys) {
    // The name is what the key types and the code is which key it is. Both are needed: "Enter" is
    // the enter key with code Enter but no game key with code NumpadEnter, and "!" is still key
    // one because its code is Digit1.
    struct page_key {
        const char* name;
        const char* code;
        key expected;
    };
    const page_key table[] = {
        {"ArrowLeft", "ArrowLeft", key::left},
        {"ArrowRight", "ArrowRight", key::right},
        {"ArrowUp", "ArrowUp", key::up},
        {"ArrowDown", "ArrowDown", key::down},
        {"Escape", "Escape", key::escape},
        {"r", "KeyR", key::r},
        {"R", "KeyR", key::r},
        {"q", "KeyQ", key::q},
        {"Q", "KeyQ", key::q},
        {"z", "KeyZ", key::z},
        {"Z", "KeyZ", key::z},
        {"b", "KeyB", key::b},
        {"B", "KeyB", key::b},
        {"p", "KeyP", key::p},
        {"P", "KeyP", key::p},
        {"Enter", "Enter", key::enter},
        {"1", "Digit1", key::one},
        {"!", "Digit1", key::one},
        {".", "Period", key::period},
        {">", "Period", key::period},
        {",", "Comma", key::comma},
        {"<", "Comma", key::comma},
        {"Enter", "NumpadEnter", key::other},
        {"1", "Numpad1", key::other},
        {"End", "Numpad1", key::other},
        {".", "NumpadDecimal", key::other},
        {",", "NumpadComma", key::other},
        {"x", "KeyX", key::other},
        {" ", "Space", key::other},
        {"F1", "F1", key::other},
        {"Unidentified", "", key::other},
        {"", "", key::other},
    };
    for (const page_key& k : table) {
        EXPECT_EQ(key_of_page_event(k.name, k.code), k.expected) << k.name << " " << k.code;
    }
}

// A held key is one press, however long it is held; the close button keeps its place.
TEST(WebMedia, AHeldKeyIsOnePress) {
    page_log page;
    web_media web(page);
    web.key_pressed("z", "KeyZ");
    web.quit_requested();
    // Taking the events also empties the queue, in the order they came: the key first, then the
    // close button.
    const std::vector<input_event> first = web.take_events();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], (input_event{.type = input_event::kind::key_press, .key = key::z}));
    EXPECT_EQ(first[1].type, input_event::kind::quit);
    // A minute passes with no release reported, and no repeat may be made up from the clock.
    page.now += 60000;
    EXPECT_TRUE(web.take_events().empty());
}

TEST(WebMedia, SoundsAreCheckedEvenMutedAndPlayedOnlyWithAudio) {
    const std::string blast = assets + "/audio/Explosion-v1-Korvanth Sounds.wav";
    const std::string message = assets + "/audio/enemy-message-no-quarter.wav";
    {
        page_log page;
        web_media web(page);
        web.play(web.load_sound(blast));
        // A file played by path goes to the page's play_once and gets no number, so the list of
        // played numbers keeps only the loaded sound.
        web.play_file(message);
        EXPECT_EQ(page.played, std::vector<int>{0});
        EXPECT_EQ(page.played_once, 1);
        EXPECT_THROW(web.play_file(assets + "/audio/missing.wav"), media_error);
        web.shut_down();
        EXPECT_EQ(page.forgotten, 1);
    }
    page_log page;
    web_media web(page, {.mute = true});
    // The muted layer still hands back a sound that play accepts, but neither call reaches the
    // page.
    web.play(web.load_sound(blast));
    web.play_file(assets + "/audio/missing.wav");  // muted: not even read
    EXPECT_EQ(page.loaded, 0);
    EXPECT_TRUE(page.played.empty());
    // Loading checks the file even when muted, unlike play_file, so a missing or wrong asset is
    // found on a silent run too.
    EXPECT_THROW(web.load_sound(assets + "/audio/missing.wav"), media_error);
    EXPECT_THROW(web.load_sound(assets + "/images/green-square.png"), media_error)
        << "not a WAV file";
}

// The page plays MP3 copies of the game's WAV files, found under the WAV's name.
TEST(WebMedia, ThePagesSoundsAreTheMp3sBesideTheWavsNames) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvanth-mp3-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Pads the given opening bytes with zeros to 64 and writes them. The bytes are taken by value,
    // so the resize leaves the caller's vector at its own length.
    auto write = [&folder](const std::string& name, std::vector<unsigned char> bytes) {
        bytes.resize(64);
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), 64);
        return (folder / name).string();
    };
    const std::vector<unsigned char> frame = {0xff, 0xfb, 0x90, 0x64};
    write("boom.mp3", frame);
    write("voice.mp3", {'I', 'D', '3', 4});
    // RIFF is how a WAV file opens, so this one has the right name and the wrong contents.
    write("junk.mp3", {'R', 'I', 'F', 'F'});
    const std::string wav = assets + "/audio/Explosion-v1-Korvanth Sounds.wav";

    // Keeps the bytes the page is handed, then passes the call on so that numbers and counts still
    // work.
    struct bytes_log : page_log {
        std::vector<std::vector<unsigned char>> files;
        int load_sound(const std::vector<unsigned char>& file) override {
            files.push_back(file);
            return page_log::load_sound(file);
        }
        void play_once(const std::vector<unsigned char>& file) override {
            files.push_back(file);
            page_log::play_once(file);
        }
    } page;
    web_media web(page, {.mp3_sounds = true});
    // No boom.wav exists, so this succeeds only if the layer looks for boom.mp3 instead.
    web.load_sound((folder / "boom.wav").string());
    web.play_file((folder / "voice.wav").string());
    ASSERT_EQ(page.files.size(), 2u);
    // Compares just the four opening bytes, as the file itself was padded to 64.
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), page.files[0].begin()));
    EXPECT_EQ(page.files[1][0], 'I');
    for (const std::string name : {"junk.wav", "missing.wav"}) {
        // The error has to name the MP3 that was looked for, not the WAV the game asked for. One
        // of the two is there with the wrong contents and the other is absent.
        const std::string mp3 = (folder / name).replace_extension(".mp3").string();
        try {
            web.load_sound((folder / name).string());
            ADD_FAILURE() << name << " loaded";
        } catch (const media_error& failure) {
            EXPECT_NE(std::string(failure.what()).find(mp3), std::string::npos) << failure.what();
        }
    }
    EXPECT_THROW(web.load_sound(wav), media_error) << "the desktop's folder holds no MP3";

    page_log desktop_files;
    web_media wavs(desktop_files);
    // The file exists, so it is refused for what it holds: without mp3_sounds the layer wants a
    // WAV.
    EXPECT_THROW(wavs.load_sound((folder / "boom.mp3").string()), media_error) << "nor the reverse";
    EXPECT_NO_THROW(wavs.load_sound(wav));
    std::filesystem::remove_all(folder);
}

TEST(WebMedia, BrokenAssetsStopStartUpNamingTheFile) {
    page_log page;
    web_media web(page);
    // A file that is absent and a folder, which exists but cannot be read as a picture, must both
    // fail with their path in the message.
    for (const std::string& path : {assets + "/images/missing.png", assets + "/audio/"}) {
        try {
            web.load_image(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const media_error& failure) {
            EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
        }
    }
    // The file can be read but is no font, so being present is not enough.
    EXPECT_THROW(web.open_font(assets + "/images/green-square.png", 20), media_error);
    EXPECT_THROW(web.open_font(assets + "/fonts/missing.ttf", 20), media_error);
}

// The page brings what the title does not need after it: those files are read when they have
// come, in the order the game loaded them, within the page's time, and one that never came
// stops the game as a missing file does at start-up.
TEST(WebMedia, FilesThatComeLaterAreReadWhenTheyHaveCome) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvanth-later-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string tile = (folder / "tile.png").string();
    const std::string boom = (folder / "boom.wav").string();
    const std::string missile = (folder / "missile.png").string();
    // The second round needs the files to be absent again, which is why each round removes them at
    // its end.
    for (const bool mute : {false, true}) {
        page_log page;
        web_media web(page, {.mute = mute, .files_come_later = true});
        const image* first = web.load_image(tile);
        // Mirrored while the first picture is still empty. Both pointers stay in use, and settling
        // must fill in the mirror as well as its source.
        const image* mirror = web.mirror_image(first);
        const sound* blast = web.load_sound(boom);
        EXPECT_EQ(first->width, 0) << "nothing read before the file has come";
        EXPECT_EQ(page.loaded, 0);
        // The deadline is already reached, so the call returns false for work left over. It must
        // not fail over the absent files, as it has not tried them yet.
        EXPECT_FALSE(web.settle_later(page.now)) << "no time given, nothing read";

        std::filesystem::copy_file(assets + "/images/missile-blue.png", tile,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(assets + "/audio/Explosion-v1-Korvanth Sounds.wav", boom,
                                   std::filesystem::copy_options::overwrite_existing);
        // The test's clock stands still, so a deadline one second ahead leaves room for everything
        // waiting, and true means nothing is left.
        EXPECT_TRUE(web.settle_later(page.now + 1000));
        // This file is there from the start, and its size has to be known without another
        // settle_later for the comparisons below to hold.
        const image* original = web.load_image(assets + "/images/missile-blue.png");
        EXPECT_EQ(first->width, original->width);
        EXPECT_EQ(mirror->height, original->height);
        // Muted, the sound is settled without being handed to the page, and playing it below does
        // nothing.
        EXPECT_EQ(page.loaded, mute ? 0 : 1);
        web.play(blast);
        EXPECT_EQ(page.played, mute ? std::vector<int>{} : std::vector<int>{0});

        // The mirror drawn against the original drawn mirrored by hand: its first row reversed.
        web.open_window(original->width, original->height, "KORVANTH");
        // Both pictures are drawn over the same black, so see-through pixels blend alike and the
        // rows can be compared.
        web.fill({0, 0, 0});
        web.draw(mirror, 0, 0);
        web.present();
        // Copied out because the next present overwrites page.shown. The window is exactly as wide
        // as the picture, so the first width pixels are row 0.
        const std::vector<rgba> mirrored_row(page.shown.begin(),
                                             page.shown.begin() + mirror->width);
        web.fill({0, 0, 0});
        web.draw(original, 0, 0);
        web.present();
        EXPECT_TRUE(std::equal(mirrored_row.rbegin(), mirrored_row.rend(), page.shown.begin()));

        web.load_image(missile);  // never comes
        try {
            // With time in hand, a file that is still absent throws, where running out of time
            // returns false.
            web.settle_later(page.now + 1000);
            ADD_FAILURE() << "a file that never came was read";
        } catch (const media_error& failure) {
            EXPECT_NE(std::string(failure.what()).find(missile), std::string::npos);
        }
        std::filesystem::remove(tile);
        std::filesystem::remove(boom);
    }
    std::filesystem::remove_all(folder);
}

TEST(WebMedia, WaitsAreAddedUpForTheLoop) {
    page_log page;
    web_media web(page);
    web.wait_ms(33);
    web.wait_ms(33);
    // 33 + 33 = 66. Taking the sum sets it back to 0, so no wait is counted twice.
    EXPECT_EQ(web.take_waited_ms(), 66);
    EXPECT_EQ(web.take_waited_ms(), 0);
}

TEST(WebText, LinesHaveTheFontsHeightAndInkInTheirColour) {
    page_log page;
    web_media web(page);
    const font* face = web.open_font(assets + "/fonts/Andika-R.ttf", 50);
    // An empty line still gets an image, with no width but the full line height, so lines of any
    // text have equal heights.
    const image* empty = web.render_text(face, "", {255, 0, 0});
    const image* funds = web.render_text(face, "$150", {255, 0, 0});
    const image* wider = web.render_text(face, "$150 000", {255, 0, 0});
    EXPECT_EQ(empty->width, 0);
    EXPECT_GT(empty->height, 50);
    EXPECT_EQ(funds->height, empty->height);
    EXPECT_GT(funds->width, 50);
    EXPECT_GT(wider->width, funds->width);
    // Compares pointers: asking again with the same font, text and colour gives the image already
    // made.
    EXPECT_EQ(web.render_text(face, "$150", {255, 0, 0}), funds) << "the same line is kept";

    web.open_window(funds->width, funds->height, "");
    web.fill({0, 0, 0});
    web.draw(funds, 0, 0);
    web.present();
    int inked = 0;
    for (const rgba pixel : page.shown) {
        // Red is the lowest byte, so the mask picks out green and blue and leaves the top byte
        // alone.
        EXPECT_EQ(pixel & 0xffff00u, 0u) << "only red ink on black";
        // Counts fully covered pixels only, since the soft edges of the letters blend to a weaker
        // red.
        inked += (pixel & 0xff) == 255 ? 1 : 0;
    }
    EXPECT_GT(inked, 100);
    // Three lines were rendered but one was drawn, and only the drawn one has a box.
    ASSERT_EQ(web.text_boxes().size(), 1u);
    EXPECT_EQ(web.text_boxes()[0].width, funds->width);
    EXPECT_EQ(web.text_boxes()[0].height, funds->height);
}

}  // namespace
}  // namespace korvanth::tests
