// The recording fake media layer.
#include "support/recording_media.h"

#include <algorithm>
#include <sstream>

namespace korvanth::tests {

namespace {
// Matches the whole path exactly. Callers run it first, so a refused call leaves neither a log
// entry nor a handle.
void refuse_if_missing(const std::vector<std::string>& missing, const std::string& path) {
    if (std::find(missing.begin(), missing.end(), path) != missing.end()) {
        throw media_error(path + ": file not found");
    }
}
}  // namespace

const image* recording_media::load_image(const std::string& path) {
    refuse_if_missing(missing, path);
    auto picture = std::make_unique<fake_image>();
    picture->path = path;
    // Nothing is read from disk, so sizes are made up: 50 by 50, the spacing of the board's tiles,
    // unless the path contains "title".
    picture->width = 50;
    picture->height = 50;
    if (path.find("title") != std::string::npos) {
        picture->width = 760;
        picture->height = 220;
    }
    calls.push_back(
        {.what = media_call::kind::load_image, .picture = picture.get(), .words = path});
    // Moving the unique_ptr does not move the image, so the pointer already logged stays valid,
    // also when the vector grows. clear() empties only the log, not this store.
    images_.push_back(std::move(picture));
    return images_.back().get();
}

// The source must not be null, since its size is copied. Mirrors join the loaded images, so
// name_of_handle finds them too; mirroring a mirror gives "mirror of mirror of <path>".
const image* recording_media::mirror_image(const image* source) {
    auto picture = std::make_unique<fake_image>();
    picture->path = "mirror of " + name_of(source);
    picture->width = source->width;
    picture->height = source->height;
    calls.push_back(
        {.what = media_call::kind::mirror, .picture = picture.get(), .words = picture->path});
    images_.push_back(std::move(picture));
    return images_.back().get();
}

const sound* recording_media::load_sound(const std::string& path) {
    refuse_if_missing(missing, path);
    auto effect = std::make_unique<fake_sound>();
    effect->path = path;
    calls.push_back({.what = media_call::kind::load_sound, .effect = effect.get(), .words = path});
    sounds_.push_back(std::move(effect));
    return sounds_.back().get();
}

// The point size is logged in x and also kept on the face, where render_text takes its height from
// and name_of_handle its suffix.
const font* recording_media::open_font(const std::string& path, int point_size) {
    refuse_if_missing(missing, path);
    auto face = std::make_unique<fake_font>();
    face->path = path;
    face->point_size = point_size;
    calls.push_back({.what = media_call::kind::open_font,
                     .face = face.get(),
                     .words = path,
                     .x = static_cast<double>(point_size)});
    fonts_.push_back(std::move(face));
    return fonts_.back().get();
}

void recording_media::open_window(int width, int height, const std::string& caption) {
    calls.push_back({.what = media_call::kind::open_window,
                     .words = caption,
                     .x = static_cast<double>(width),
                     .y = static_cast<double>(height)});
}

// Hands over the whole queue in the order it was scripted and empties it, so a second call with
// nothing queued in between returns no events.
std::vector<input_event> recording_media::take_events() {
    std::vector<input_event> events(pending_.begin(), pending_.end());
    pending_.clear();
    return events;
}

void recording_media::fill(colour c) {
    calls.push_back({.what = media_call::kind::fill, .c = c});
}

// The logged pointer may outlive a text's image, so later readers should compare it and use words
// for the name.
void recording_media::draw(const image* picture, double x, double y) {
    // The name is taken now: text handles are freed a frame after they are shown.
    calls.push_back({.what = media_call::kind::draw,
                     .picture = picture,
                     .words = name_of(picture),
                     .x = x,
                     .y = y});
}

// The size is worked out, not measured: "Player 1:" has 9 chars, so it is 90 wide at the default
// 10 per character, and as high as the font's point size. The length counts bytes, so a multi-byte
// UTF-8 character counts more than once. The handle lives only until the second present() after
// this call.
const image* recording_media::render_text(const font* face, std::string_view words, colour c) {
    auto text = std::make_unique<fake_image>();
    text->path = "text:" + std::string(words);
    text->width = static_cast<int>(words.size()) * width_per_character;
    text->height = face->point_size;
    calls.push_back({.what = media_call::kind::render_text,
                     .picture = text.get(),
                     .face = face,
                     .words = std::string(words),
                     .c = c});
    texts_.push_back(std::move(text));
    return texts_.back().get();
}

// A text rendered in frame 1 moves to shown_texts_ at the first present() and is freed at the
// second, when frame 2's texts replace it.
void recording_media::present() {
    calls.push_back({.what = media_call::kind::present});
    // Texts live until the frame after the one that showed them, so long runs do not grow.
    shown_texts_ = std::move(texts_);
    // A moved-from vector is only promised to be valid, not empty, so it is emptied explicitly for
    // the next frame.
    texts_.clear();
}

void recording_media::play(const sound* effect) {
    calls.push_back({.what = media_call::kind::play, .effect = effect});
}

// Unlike play(), this takes a path and no handle, so it can be refused here, and plays_of does not
// count it.
void recording_media::play_file(const std::string& path) {
    refuse_if_missing(missing, path);
    calls.push_back({.what = media_call::kind::play_file, .words = path});
}

// Returns at once; the time is only logged, so tests with long waits still run fast.
void recording_media::wait_ms(int milliseconds) {
    calls.push_back({.what = media_call::kind::wait, .x = static_cast<double>(milliseconds)});
}

// Only logged: handles stay alive and the log can still be read afterwards.
void recording_media::shut_down() {
    calls.push_back({.what = media_call::kind::shut_down});
}

// Events wait in one queue shared with request_quit(), so a press scripted before a quit is also
// delivered before it.
void recording_media::press(key k, input_side side) {
    pending_.push_back({.type = input_event::kind::key_press, .key = k, .side = side});
}

void recording_media::request_quit() {
    pending_.push_back({.type = input_event::kind::quit});
}

std::vector<media_call> recording_media::of_kind(media_call::kind k) const {
    std::vector<media_call> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [k](const media_call& call) { return call.what == k; });
    return found;
}

// Looks into the object itself, so the handle must still be alive; a text already freed by
// present() must not be passed.
std::string recording_media::name_of(const image* picture) const {
    if (picture == nullptr) {
        return "(null)";
    }
    if (const auto* fake = dynamic_cast<const fake_image*>(picture)) {
        return fake->path;
    }
    return "(unknown)";
}

// A void pointer carries no type, so the address is compared with each stored image, sound and
// font, without reading through it. A font with path "a.ttf" and size 30 gives "a.ttf 30".
std::string recording_media::name_of_handle(const void* handle) const {
    if (handle == nullptr) {
        return "(null)";
    }
    for (const auto& picture : images_) {
        if (picture.get() == handle) {
            return picture->path;
        }
    }
    for (const auto& effect : sounds_) {
        if (effect.get() == handle) {
            return effect->path;
        }
    }
    for (const auto& face : fonts_) {
        if (face.get() == handle) {
            return face->path + " " + std::to_string(face->point_size);
        }
    }
    return "(unknown)";
}

std::vector<std::string> recording_media::draw_log() const {
    std::vector<std::string> log;
    for (const media_call& call : calls) {
        if (call.what == media_call::kind::draw) {
            std::ostringstream line;
            line << call.words << "@" << call.x << "," << call.y;
            log.push_back(line.str());
        }
    }
    return log;
}

// Counts by handle, not by path, and only since the last clear().
int recording_media::plays_of(const sound* effect) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [effect](const media_call& call) {
            return call.what == media_call::kind::play && call.effect == effect;
        }));
}

}  // namespace korvanth::tests
