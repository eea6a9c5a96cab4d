// A long game plays hundreds of enemy messages; each recording is loaded when it plays, so
// the SDL backend must free it again once it has finished, or memory grows with every flight.
// Runs from the repository root with the dummy video and audio drivers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <string>

#include "platform/sdl/sdl_media.h"

namespace korvanth {
namespace {

const std::string recording = "./assets/audio/enemy-message-no-quarter.wav";
constexpr int long_game = 300;

class EnemyMessageMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        media = std::make_unique<sdl_media>();
        media->open_window(850, 750, "KORVANTH");
    }
    void TearDown() override { media->shut_down(); }

    std::unique_ptr<sdl_media> media;
};

TEST_F(EnemyMessageMemory, FinishedRecordingsAreFreedAcrossALongGame) {
    for (int i = 0; i < long_game; ++i) {
        media->play_file(recording);
        ASSERT_LE(media->live_samples(), 1) << "after message " << i;
        Mix_HaltChannel(-1);  // this message has run to its end
        media->present();     // the next frame
        ASSERT_EQ(media->live_samples(), 0) << "after message " << i;
    }
}

TEST_F(EnemyMessageMemory, OverlappingRecordingsStayWithinTheMixerChannels) {
    const int channels = Mix_AllocateChannels(-1);
    for (int i = 0; i < long_game; ++i) {
        media->play_file(recording);
        media->present();
        ASSERT_LE(media->live_samples(), channels) << "after message " << i;
    }
    EXPECT_GE(media->live_samples(), 1);
}

TEST_F(EnemyMessageMemory, ARecordingThatPlaysOutIsFreed) {
    media->play_file(recording);
    ASSERT_EQ(media->live_samples(), 1);
    // The dummy driver plays in real time; a message lasts a few seconds.
    const Uint64 give_up_at = SDL_GetTicks64() + 20000;
    while (media->live_samples() != 0 && SDL_GetTicks64() < give_up_at) {
        media->wait_ms(50);
        media->present();
    }
    EXPECT_EQ(media->live_samples(), 0);
}

TEST_F(EnemyMessageMemory, AMissingRecordingNamesTheFile) {
    const std::string missing = "./assets/audio/enemy-message-not-recorded.wav";
    try {
        media->play_file(missing);
        FAIL() << "a missing recording must throw";
    } catch (const media_error& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    EXPECT_EQ(media->live_samples(), 0);
}

}  // namespace
}  // namespace korvanth
