// --mute: the backend starts where no audio driver can, still refuses a missing or broken effect
// file at start-up, and plays nothing, not even an enemy message whose file is gone.
// Runs from the repository root with the dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/sdl_media.h"

namespace korvanth {
namespace {

const std::string effect = "./assets/audio/Explosion-v1-Korvanth Sounds.wav";

// A driver that does not exist: SDL_Init fails if anything starts audio.
class mute_test : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        saved_driver_ = driver != nullptr ? driver : "";
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", saved_driver_.c_str(), 1); }

  private:
    std::string saved_driver_;
};

TEST_F(mute_test, plain_start_fails_without_an_audio_driver_and_names_the_way_round) {
    try {
        sdl_media sdl;
        ADD_FAILURE() << "started without an audio driver";
    } catch (const media_error& failure) {
        const std::string line = failure.what();
        EXPECT_EQ(line.rfind("no audio device could be opened (SDL_Init: ", 0), 0u) << line;
        EXPECT_NE(line.find("no-such-driver"), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with("); --mute plays without sound")) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST_F(mute_test, muted_start_opens_no_audio_and_plays_nothing) {
    sdl_media sdl(sdl_settings{.mute = true});
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sdl.open_window(850, 750, "KORVANTH");
    const sound* blast = sdl.load_sound(effect);
    ASSERT_NE(blast, nullptr);
    sdl.play(blast);
    EXPECT_NO_THROW(sdl.play_file("./assets/audio/no-such-message.wav"));
    sdl.present();
    EXPECT_EQ(sdl.live_samples(), 0);
    sdl.shut_down();
}

TEST_F(mute_test, muted_start_still_stops_on_a_missing_or_broken_effect) {
    const std::filesystem::path broken =
        std::filesystem::temp_directory_path() /
        ("korvanth-mute-test-" + std::to_string(getpid()) + ".wav");
    std::ofstream(broken) << "RIFF, but not a wave";
    sdl_media sdl(sdl_settings{.mute = true});
    for (const std::string& path :
         {std::string("./assets/audio/no-such-effect.wav"), broken.string()}) {
        try {
            sdl.load_sound(path);
            ADD_FAILURE() << path << " was accepted";
        } catch (const media_error& failure) {
            EXPECT_EQ(std::string(failure.what()).rfind(path + ": ", 0), 0u) << failure.what();
        }
    }
    std::filesystem::remove(broken);
}

}  // namespace
}  // namespace korvanth
