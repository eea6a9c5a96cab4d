// The browser's media layer: pictures, texts and keys here; the canvas and the audio on the page.
#include "platform/web/web_media.h"

#include <algorithm>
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
};

struct web_font : font {
    std::unique_ptr<text_face> face;
};

struct web_sound : sound {
    int number = -1;  // the page's; none while muted
};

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

    state(web_page& p, web_settings s) : page(p), settings(s) { pads.give_sides(s.versus); }

    const image* keep(pixel_picture picture) {
        pictures.push_back(std::make_unique<pixel_picture>(std::move(picture)));
        auto handle = std::make_unique<web_image>();
        handle->width = pictures.back()->width;
        handle->height = pictures.back()->height;
        handle->pixels = pictures.back().get();
        images.push_back(std::move(handle));
        return images.back().get();
    }
};

web_media::web_media(web_page& page, web_settings settings)
    : state_(std::make_unique<state>(page, settings)) {}

web_media::~web_media() {
    shut_down();
}

const image* web_media::load_image(const std::string& path) {
    return state_->keep(decode_picture_file(path));
}

const image* web_media::mirror_image(const image* source) {
    const auto& original = dynamic_cast<const web_image&>(*source);
    return state_->keep(mirrored(*original.pixels));
}

const sound* web_media::load_sound(const std::string& path) {
    auto loaded = std::make_unique<web_sound>();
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
    const auto& loaded = dynamic_cast<const web_sound&>(*effect);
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
    s.sounds.clear();
    s.texts.clear();
    s.fonts.clear();
    s.images.clear();
    s.pictures.clear();
    s.frame.reset();
    s.events.clear();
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
