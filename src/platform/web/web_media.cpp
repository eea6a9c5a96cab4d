// The browser's media layer: pictures, texts and keys here; the canvas and the audio on the page.
#include "platform/web/web_media.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/text_cache.h"
#include "platform/web/web_pads.h"
#include "platform/web/web_text.h"

namespace korvanth {

namespace {

// Above any sound the game has; a wrong path cannot eat the memory.
constexpr std::streamoff largest_sound = 16 << 20;

struct web_image : image {
    const pixel_picture* pixels = nullptr;  // null for an empty text: nothing to draw
    bool text = false;
    // A picture whose file comes later: its file, or the picture it is the mirror of.
    std::string later_file;
    web_image* later_mirror_of = nullptr;
    bool waiting() const { return !later_file.empty() || later_mirror_of != nullptr; }
};

struct web_font : font {
    std::unique_ptr<text_face> face;
};

struct web_sound : sound {
    int number = -1;         // the page's; none while muted
    std::string later_file;  // the game's path of a sound whose file comes later
};

bool file_missing(const std::string& path) {
    std::error_code unknown;
    return !std::filesystem::exists(path, unknown);
}

// The sound file the page plays for a sound of the game: the WAV itself, or the MP3 beside it
// under the same name.
std::string sound_path(const std::string& path, bool mp3) {
    if (!mp3 || !path.ends_with(".wav")) {
        return path;
    }
    return path.substr(0, path.size() - 4) + ".mp3";
}

// Whether the bytes start as a WAV file, or as an MP3 file (its tag, or its first frame's sync).
bool sound_file_starts(const std::vector<unsigned char>& bytes, bool mp3) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), 12);
    if (!mp3) {
        return head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE";
    }
    return head.substr(0, 3) == "ID3" || (bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0);
}

// The whole sound file for the game's sound at `path`. Throws media_error naming it.
std::vector<unsigned char> read_sound(const std::string& game_path, bool mp3) {
    const std::string path = sound_path(game_path, mp3);
    const char* const kind = mp3 ? ": not an MP3 file" : ": not a WAV file";
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        throw media_error(path + ": cannot be opened");
    }
    const std::streamoff size = file.tellg();
    if (size < 12 || size > largest_sound) {
        throw media_error(path + kind);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw media_error(path + ": cannot be read");
    }
    if (!sound_file_starts(bytes, mp3)) {
        throw media_error(path + kind);
    }
    return bytes;
}

}  // namespace

key key_of_page_event(std::string_view name, std::string_view code) {
    static const std::pair<std::string_view, key> named[] = {
        {"ArrowLeft", key::left},
        {"ArrowRight", key::right},
        {"ArrowUp", key::up},
        {"ArrowDown", key::down},
        {"Escape", key::escape},
        {"r", key::r},
        {"R", key::r},
        {"q", key::q},
        {"Q", key::q},
        {"z", key::z},
        {"Z", key::z},
        {"b", key::b},
        {"B", key::b},
        {"p", key::p},
        {"P", key::p},
    };
    if (code.starts_with("Numpad")) {
        return key::other;  // the keypad's Enter, 1 and point are keys of their own
    }
    if (name == "Enter") {
        return key::enter;
    }
    // The key itself, whatever Shift makes of it.
    if (name == "1" || code == "Digit1") {
        return key::one;
    }
    if (name == "." || code == "Period") {
        return key::period;
    }
    if (name == "," || code == "Comma") {
        return key::comma;
    }
    for (const auto& [known, k] : named) {
        if (name == known) {
            return k;
        }
    }
    return key::other;
}

struct web_media::state {
    web_page& page;
    web_settings settings;
    std::optional<pixel_frame> frame;  // from open_window on

    std::vector<std::unique_ptr<pixel_picture>> pictures;
    std::vector<std::unique_ptr<web_image>> images;
    std::vector<std::unique_ptr<web_font>> fonts;
    std::vector<std::unique_ptr<web_sound>> sounds;
    text_cache<pixel_picture, web_image> texts;

    std::vector<input_event> events;
    web_pads pads;

    std::vector<box> texts_drawn;  // in the frame being drawn
    std::vector<box> texts_shown;  // in the last one shown

    // The pictures and sounds whose files come later, in the order they were loaded.
    std::deque<web_image*> later_images;
    std::deque<web_sound*> later_sounds;

    state(web_page& p, web_settings s) : page(p), settings(s) { pads.give_sides(s.versus); }

    void give(web_image& handle, pixel_picture picture) {
        pictures.push_back(std::make_unique<pixel_picture>(std::move(picture)));
        handle.width = pictures.back()->width;
        handle.height = pictures.back()->height;
        handle.pixels = pictures.back().get();
    }

    web_image& new_image() {
        images.push_back(std::make_unique<web_image>());
        return *images.back();
    }

    const image* keep(pixel_picture picture) {
        web_image& handle = new_image();
        give(handle, std::move(picture));
        return &handle;
    }

    web_image& wait_for(web_image& handle) {
        later_images.push_back(&handle);
        return handle;
    }

    void settle(web_image& handle) {
        if (handle.later_mirror_of != nullptr) {
            settle(*handle.later_mirror_of);
            give(handle, mirrored(*handle.later_mirror_of->pixels));
        } else if (!handle.later_file.empty()) {
            give(handle, decode_picture_file(handle.later_file));
        }
        handle.later_file.clear();
        handle.later_mirror_of = nullptr;
    }

    void settle(web_sound& loaded) {
        if (loaded.later_file.empty()) {
            return;
        }
        const std::vector<unsigned char> bytes = read_sound(loaded.later_file, settings.mp3_sounds);
        if (!settings.mute) {
            loaded.number = page.load_sound(bytes);
        }
        loaded.later_file.clear();
    }
};

web_media::web_media(web_page& page, web_settings settings)
    : state_(std::make_unique<state>(page, settings)) {}

web_media::~web_media() {
    shut_down();
}

const image* web_media::load_image(const std::string& path) {
    if (state_->settings.files_come_later && file_missing(path)) {
        web_image& handle = state_->new_image();
        handle.later_file = path;
        return &state_->wait_for(handle);
    }
    return state_->keep(decode_picture_file(path));
}

const image* web_media::mirror_image(const image* source) {
    const auto& original = dynamic_cast<const web_image&>(*source);
    if (original.waiting()) {
        web_image& handle = state_->new_image();
        handle.later_mirror_of = const_cast<web_image*>(&original);
        return &state_->wait_for(handle);
    }
    return state_->keep(mirrored(*original.pixels));
}

const sound* web_media::load_sound(const std::string& path) {
    auto loaded = std::make_unique<web_sound>();
    if (state_->settings.files_come_later &&
        file_missing(sound_path(path, state_->settings.mp3_sounds))) {
        loaded->later_file = path;
        state_->later_sounds.push_back(loaded.get());
        state_->sounds.push_back(std::move(loaded));
        return state_->sounds.back().get();
    }
    // A broken install stops, muted too.
    const std::vector<unsigned char> bytes = read_sound(path, state_->settings.mp3_sounds);
    if (!state_->settings.mute) {
        loaded->number = state_->page.load_sound(bytes);
    }
    state_->sounds.push_back(std::move(loaded));
    return state_->sounds.back().get();
}

const font* web_media::open_font(const std::string& path, int point_size) {
    auto opened = std::make_unique<web_font>();
    opened->point_size = point_size;
    opened->face = std::make_unique<text_face>(path, point_size);
    state_->fonts.push_back(std::move(opened));
    return state_->fonts.back().get();
}

void web_media::open_window(int width, int height, const std::string& caption) {
    state_->frame.emplace(width, height);
    state_->page.set_caption(caption);
}

std::vector<input_event> web_media::take_events() {
    return std::exchange(state_->events, {});
}

void web_media::fill(colour c) {
    if (state_->frame && frame_shown()) {
        state_->frame->fill(c);
    }
}

void web_media::draw(const image* picture, double x, double y) {
    if (picture == nullptr || !state_->frame || !frame_shown()) {
        return;
    }
    const auto& handle = dynamic_cast<const web_image&>(*picture);
    if (handle.waiting()) {
        state_->settle(const_cast<web_image&>(handle));  // needed before the page brought it
    }
    if (handle.pixels != nullptr) {
        // Conversion to int cuts toward zero, as the game's positions require.
        const int left = static_cast<int>(x);
        const int top = static_cast<int>(y);
        state_->frame->draw(*handle.pixels, left, top);
        if (handle.text) {
            state_->texts_drawn.push_back({left, top, handle.width, handle.height});
        }
    }
}

const image* web_media::render_text(const font* face, std::string_view words, colour c) {
    return state_->texts.handle(face, words, c, frame_shown(), [&](web_image& line) {
        const text_face& typeface = *dynamic_cast<const web_font&>(*face).face;
        line.text = true;
        if (words.empty()) {
            line.height = typeface.line_height();  // an empty line has no pixels
            return std::unique_ptr<pixel_picture>();
        }
        auto pixels = std::make_unique<pixel_picture>(typeface.render(words, c));
        line.width = pixels->width;
        line.height = pixels->height;
        return pixels;
    });
}

void web_media::present() {
    if (state_->frame && frame_shown()) {
        state_->page.show(*state_->frame);
        state_->texts_shown = std::exchange(state_->texts_drawn, {});
    }
    state_->texts.next_frame();
}

void web_media::play(const sound* effect) {
    auto& loaded = const_cast<web_sound&>(dynamic_cast<const web_sound&>(*effect));
    state_->settle(loaded);
    if (!state_->settings.mute && loaded.number >= 0) {
        state_->page.play_sound(loaded.number);
    }
}

void web_media::play_file(const std::string& path) {
    if (state_->settings.mute) {
        return;  // muted: the file is not even read
    }
    state_->page.play_once(read_sound(path, state_->settings.mp3_sounds));
}

void web_media::shut_down() {
    state& s = *state_;
    if (!s.settings.mute) {
        s.page.forget_sounds();
    }
    s.later_images.clear();
    s.later_sounds.clear();
    s.sounds.clear();
    s.texts.clear();
    s.fonts.clear();
    s.images.clear();
    s.pictures.clear();
    s.frame.reset();
    s.events.clear();
}

bool web_media::settle_later(std::uint64_t until_ms) {
    state& s = *state_;
    // The pictures first: a sound's number is the page's, given in the order sounds are loaded.
    while (!s.later_images.empty() || !s.later_sounds.empty()) {
        if (s.page.now_ms() >= until_ms) {
            return false;
        }
        if (!s.later_images.empty()) {
            s.settle(*s.later_images.front());
            s.later_images.pop_front();
        } else {
            s.settle(*s.later_sounds.front());
            s.later_sounds.pop_front();
        }
    }
    return true;
}

void web_media::key_pressed(std::string_view name, std::string_view code) {
    state_->events.push_back(
        {.type = input_event::kind::key_press, .key = key_of_page_event(name, code)});
}

void web_media::quit_requested() {
    state_->events.push_back({.type = input_event::kind::quit});
}

void web_media::pad_seen(int pad, std::uint32_t buttons, double across, double down) {
    state_->pads.seen(pad, buttons, across, down, state_->events);
}

void web_media::pad_gone(int pad) {
    state_->pads.gone(pad);
}

const std::vector<web_media::box>& web_media::text_boxes() const {
    return state_->texts_shown;
}

}  // namespace korvanth
