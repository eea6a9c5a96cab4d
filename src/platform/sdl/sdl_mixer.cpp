// Effects and enemy messages on SDL2_mixer's channels, under the limiter.
#include "platform/sdl/sdl_mixer.h"

#include "platform/sdl/quiet_stderr.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace korvanth {

namespace {

constexpr int mixer_chunk_size = 1024;

[[noreturn]] void fail(const std::string& what, const char* library_error) {
    throw media_error(what + ": " + library_error);
}

// The one line a player without a sound device sees: what failed, and the way round it.
[[noreturn]] void no_device(const std::string& what, const char* library_error) {
    throw media_error("no audio device could be opened (" + what + ": " + library_error +
                      "); --mute plays without sound");
}

// The mixer's last step on the audio thread: hold the float mix under the ceiling.
void limit_mix(void* limiter, Uint8* stream, int bytes) {
    static_cast<peak_limiter*>(limiter)->process(reinterpret_cast<float*>(stream),
                                                 static_cast<std::size_t>(bytes) / sizeof(float));
}

// Opening the file first keeps SDL's own reason ("Couldn't open ...") when it is missing.
Mix_Chunk* load_wav(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        fail(path, SDL_GetError());
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (chunk == nullptr) {
        fail(path, Mix_GetError());
    }
    return chunk;
}

// The mixer cannot decode without an open device; SDL itself reads the file just as well.
void check_wav(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        fail(path, SDL_GetError());
    }
    SDL_AudioSpec layout;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(file, 1, &layout, &samples, &length) == nullptr) {
        fail(path, SDL_GetError());
    }
    SDL_FreeWAV(samples);
}

}  // namespace

struct sdl_mixer::effect : sound {
    Mix_Chunk* chunk = nullptr;  // none while muted
};

sdl_mixer::sdl_mixer() = default;

sdl_mixer::~sdl_mixer() {
    close();
}

void sdl_mixer::open(int volume) {
    int started = 0;
    int opened = 0;
    {
        // Without a sound card ALSA fills the terminal with its own lines; one of ours says it.
        const quiet_stderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO);
        // Float samples: channels add up without clipping, and the limiter has the last word.
        if (started == 0) {
            opened = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, MIX_DEFAULT_CHANNELS,
                                   mixer_chunk_size);
        }
    }
    if (started != 0) {
        no_device("SDL_Init", SDL_GetError());
    }
    audio_started_ = true;
    if (opened != 0) {
        no_device("Mix_OpenAudio", Mix_GetError());
    }
    open_ = true;
    Mix_AllocateChannels(mixer_channels);
    Mix_Volume(-1, channel_volume);
    int frequency = MIX_DEFAULT_FREQUENCY;
    Uint16 format = 0;
    int channels = MIX_DEFAULT_CHANNELS;
    Mix_QuerySpec(&frequency, &format, &channels);
    limiter_.emplace(frequency, channels, volume_gain(volume));
    Mix_SetPostMix(limit_mix, &*limiter_);
}

void sdl_mixer::close() {
    if (open_) {
        Mix_SetPostMix(nullptr, nullptr);  // the limiter goes with the mixer
        Mix_HaltChannel(-1);
        for (const playing_file& f : files_) {
            Mix_FreeChunk(f.chunk);
        }
        for (const auto& e : effects_) {
            Mix_FreeChunk(e->chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
    }
    if (audio_started_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_started_ = false;
    }
    files_.clear();
    effects_.clear();
}

const sound* sdl_mixer::load(const std::string& path) {
    auto loaded = std::make_unique<effect>();
    if (open_) {
        loaded->chunk = load_wav(path);
    } else {
        check_wav(path);  // a broken install still stops start-up, sound or not
    }
    effects_.push_back(std::move(loaded));
    return effects_.back().get();
}

void sdl_mixer::play(const sound* sample) {
    if (!open_) {
        return;  // muted
    }
    const auto& e = dynamic_cast<const effect&>(*sample);
    Mix_PlayChannel(-1, e.chunk, 0);  // with every channel busy the sound is dropped
}

void sdl_mixer::play_file(const std::string& path) {
    if (!open_) {
        return;  // muted: the file is not even read
    }
    reap();
    Mix_Chunk* chunk = load_wav(path);
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        Mix_FreeChunk(chunk);  // no free channel: dropped like an effect
        return;
    }
    files_.push_back({chunk, channel});
}

void sdl_mixer::reap() {
    if (!open_) {
        return;
    }
    std::erase_if(files_, [](const playing_file& f) {
        const bool done = Mix_Playing(f.channel) == 0 || Mix_GetChunk(f.channel) != f.chunk;
        if (done) {
            Mix_FreeChunk(f.chunk);
        }
        return done;
    });
}

}  // namespace korvanth
