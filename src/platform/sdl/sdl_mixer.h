// The game's sounds through SDL2_mixer: float mixing held under a peak limiter, effects loaded
// once, and enemy messages loaded to play and freed once played out. Muted, no audio device is
// opened and nothing plays, but every effect file is still read and checked.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/mix_levels.h"

struct Mix_Chunk;

namespace korvanth {

class sdl_mixer {
  public:
    sdl_mixer();
    ~sdl_mixer();
    sdl_mixer(const sdl_mixer&) = delete;
    sdl_mixer& operator=(const sdl_mixer&) = delete;

    // Opens the audio device and plays at `volume` percent. Throws media_error, which names
    // --mute when no device could be opened.
    void open(int volume);
    // Stops every sound and frees every sample; safe to call more than once.
    void close();

    // An effect; read and checked even while muted (never opened).
    const sound* load(const std::string& path);
    void play(const sound* effect);
    // A file loaded to play once: muted, it is not even read.
    void play_file(const std::string& path);
    // Frees every play_file sample whose channel has finished with it.
    void reap();
    // Samples loaded by play_file and not yet freed.
    int live_samples() const { return static_cast<int>(files_.size()); }

  private:
    struct effect;
    struct playing_file {
        Mix_Chunk* chunk = nullptr;
        int channel = -1;
    };

    bool audio_started_ = false;  // SDL's audio, started for the device and stopped with it
    bool open_ = false;
    std::optional<peak_limiter> limiter_;
    std::vector<std::unique_ptr<effect>> effects_;
    std::vector<playing_file> files_;
};

}  // namespace korvanth
