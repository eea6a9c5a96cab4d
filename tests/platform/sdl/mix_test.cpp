// What leaves the mixer: the pile-ups a battle can start at once never clip. Reads the committed
// effects from ./assets/audio/ (run from the repository root) and, for the real backend, records
// its output with SDL's disk audio driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/mix_levels.h"
#include "platform/sdl/sdl_media.h"

namespace korvanth {
namespace {

const std::string launch = "./assets/audio/Explosion-v1-Korvanth Sounds.wav";
const std::string interceptor_launch = "./assets/audio/Explosion-v3-Korvanth Sounds.wav";
const std::string interceptor_hit = "./assets/audio/Explosion-v4-Korvanth Sounds.wav";
const std::string blast = "./assets/audio/Explosion-v5-Korvanth Sounds.wav";

// A committed effect as the mixer holds it: 16-bit mono samples turned to floats.
std::vector<float> read_effect(const std::string& path) {
    SDL_AudioSpec layout{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &layout, &bytes, &length) == nullptr) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return {};
    }
    EXPECT_EQ(layout.format, AUDIO_S16LSB) << path;
    EXPECT_EQ(layout.channels, 1) << path;
    std::vector<float> samples(length / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto sample = static_cast<Sint16>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        samples[i] = static_cast<float>(sample) / 32768.0f;
    }
    SDL_FreeWAV(bytes);
    return samples;
}

float peak_of(const std::vector<float>& samples) {
    float peak = 0;
    for (const float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

double dbfs(float peak) {
    return 20 * std::log10(peak);
}

// Effects that start in the same mixer period, added as SDL_mixer adds float channels.
std::vector<float> mix_at_channel_volume(const std::vector<std::string>& effects) {
    std::vector<float> mix;
    for (const std::string& path : effects) {
        const std::vector<float> effect = read_effect(path);
        mix.resize(std::max(mix.size(), effect.size()));
        for (std::size_t i = 0; i < effect.size(); ++i) {
            mix[i] += effect[i] * static_cast<float>(channel_volume) * (1.0f / 128);
        }
    }
    return mix;
}

TEST(Mix, TheWorstPileUpOfOneFrameStaysUnderTheCeilingUntouchedByTheLimiter) {
    // A launch, four interceptor launches and an interceptor hit in one frame, and a blast.
    const std::vector<float> worst =
        mix_at_channel_volume({launch, interceptor_launch, interceptor_launch, interceptor_launch,
                               interceptor_launch, interceptor_hit, blast});
    ASSERT_FALSE(worst.empty());
    const float peak = peak_of(worst);
    RecordProperty("worst_case_peak_dbfs", std::to_string(dbfs(peak)));
    EXPECT_LE(peak, mix_ceiling) << "peaks at " << dbfs(peak) << " dBFS";

    // Below the ceiling the limiter changes no sample.
    std::vector<float> limited = worst;
    peak_limiter(44100, 1).process(limited.data(), limited.size());
    EXPECT_TRUE(limited == worst) << "the limiter changed a pile-up that needed no limiting";
}

// The real backend playing `effect` on `copies` channels at once at `volume` percent; its
// output as floats.
std::vector<float> backend_output(const std::string& effect, int copies, int volume = 100) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("korvanth-mix-" + std::to_string(getpid()) + ".raw");
    const char* driver_before = std::getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> driver =
        driver_before ? std::optional<std::string>(driver_before) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        sdl_media media(sdl_settings{.volume = volume});
        const sound* played = media.load_sound(effect);
        for (int i = 0; i < copies; ++i) {
            media.play(played);
        }
        SDL_Delay(1700);  // the disk driver writes in real time; the longest effect is 1.45 s
        media.shut_down();
    }
    if (driver) {
        setenv("SDL_AUDIODRIVER", driver->c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

TEST(Mix, TheBackendPlaysOneEffectAtChannelVolumeAndHoldsAFullPileUpUnderTheCeiling) {
    const float one_blast = peak_of(read_effect(blast)) * static_cast<float>(channel_volume) / 128;

    const std::vector<float> single = backend_output(blast, 1);
    ASSERT_GT(single.size(), 44100u) << "a second of stereo output at least";
    EXPECT_NEAR(peak_of(single), one_blast, 0.001f) << "one effect passes the limiter unchanged";

    // A blast repeated while the explosion stands on its target can fill every channel.
    const std::vector<float> pile_up = backend_output(blast, 32);
    ASSERT_GT(pile_up.size(), 44100u);
    const float peak = peak_of(pile_up);
    EXPECT_LE(peak, mix_ceiling * 1.0001f) << "peaks at " << dbfs(peak) << " dBFS";
    EXPECT_GT(peak, 0.8f * mix_ceiling) << "the pile-up reaches the ceiling";
}

TEST(Mix, TheVolumeLowersTheMixBeforeTheLimiter) {
    const float full = peak_of(backend_output(blast, 1));
    const float thirty = peak_of(backend_output(blast, 1, 30));
    ASSERT_GT(full, 0);
    ASSERT_GT(thirty, 0);
    RecordProperty("volume_30_db", std::to_string(dbfs(thirty) - dbfs(full)));
    EXPECT_NEAR(dbfs(thirty) - dbfs(full), -10.46, 0.1);
    EXPECT_EQ(peak_of(backend_output(blast, 1, 0)), 0) << "volume 0 is silence";

    // The limiter still has the last word: a pile-up at any volume stays under the ceiling.
    std::vector<float> loud(4410, 3.0f);
    peak_limiter(44100, 1, volume_gain(100)).process(loud.data(), loud.size());
    EXPECT_LE(peak_of(loud), mix_ceiling);
    // 3.0 at 30 percent is 0.9, just over the ceiling: held at the ceiling, not lowered to
    // 30 percent of it as a volume after the limiter would.
    std::vector<float> quiet(4410, 3.0f);
    peak_limiter(44100, 1, volume_gain(30)).process(quiet.data(), quiet.size());
    EXPECT_NEAR(peak_of(quiet), mix_ceiling, 0.001f);
}

}  // namespace
}  // namespace korvanth
