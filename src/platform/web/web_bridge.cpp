// Calls from the game to the page script, and the audio limiter the page's mix runs through.
#include "platform/web/web_bridge.h"

#include <emscripten.h>

#include <memory>
#include <vector>

#include "platform/mix_levels.h"

// clang-format off
EM_JS(void, page_caption, (const char* caption), {
    Module.korvanthPage.caption(UTF8ToString(caption));
});
EM_JS(void, page_show, (const void* pixels, int width, int height, int first, int end), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.korvanthPage.show(bytes, width, height, first, end);
});
EM_JS(int, page_load_sound, (const void* bytes, int size), {
    return Module.korvanthPage.loadSound(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, page_play_sound, (int number), {
    Module.korvanthPage.playSound(number);
});
EM_JS(void, page_play_once, (const void* bytes, int size), {
    Module.korvanthPage.playOnce(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, page_forget_sounds, (), {
    Module.korvanthPage.forgetSounds();
});
// clang-format on

namespace korvanth {

void browser_page::set_caption(const std::string& caption) {
    page_caption(caption.c_str());
}

void browser_page::show(const pixel_frame& frame) {
    const row_span changed = take_changed_rows(frame, on_canvas_);
    if (changed.first < changed.end) {
        page_show(frame.pixels(), frame.width(), frame.height(), changed.first, changed.end);
    }
}

int browser_page::load_sound(const std::vector<unsigned char>& file) {
    return page_load_sound(file.data(), static_cast<int>(file.size()));
}

void browser_page::play_sound(int number) {
    page_play_sound(number);
}

void browser_page::play_once(const std::vector<unsigned char>& file) {
    page_play_once(file.data(), static_cast<int>(file.size()));
}

void browser_page::forget_sounds() {
    page_forget_sounds();
}

std::uint64_t browser_page::now_ms() {
    return static_cast<std::uint64_t>(emscripten_get_now());
}

}  // namespace korvanth

namespace {
// The page's final mix passes through here: interleaved float samples, limited in place.
std::unique_ptr<korvanth::peak_limiter> limiter;
std::vector<float> mix_samples;
}  // namespace

extern "C" {

// Every channel's gain, as the desktop mixer sets its channel volume.
EMSCRIPTEN_KEEPALIVE double korvanth_channel_gain() {
    return korvanth::channel_volume / 128.0;
}

// Room for `count` samples of the mix; the limiter starts for this rate and channel count.
EMSCRIPTEN_KEEPALIVE float* korvanth_mix_buffer(int frequency, int channels, int count) {
    if (!limiter) {
        limiter = std::make_unique<korvanth::peak_limiter>(frequency, channels);
    }
    mix_samples.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    return mix_samples.data();
}

// Holds the samples in the buffer under the ceiling.
EMSCRIPTEN_KEEPALIVE void korvanth_limit_mix() {
    if (limiter) {
        limiter->process(mix_samples.data(), mix_samples.size());
    }
}
}
