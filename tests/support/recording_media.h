// A media layer that draws nothing and records every call, for scenario tests.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media.h"

namespace korvanth::tests {

struct fake_image : image {
    std::string path;  // file, "mirror of <path>", or "text:<words>"
};
struct fake_sound : sound {
    std::string path;
};
struct fake_font : font {
    std::string path;
};

// One recorded call.
struct media_call {
    enum class kind {
        load_image,
        mirror,
        load_sound,
        open_font,
        open_window,
        fill,
        draw,
        render_text,
        present,
        play,
        play_file,
        wait,
        shut_down
    } what;
    const image* picture = nullptr;  // draw, render_text (the rendered handle)
    const font* face = nullptr;      // render_text
    const sound* effect = nullptr;   // play
    std::string words;               // render_text words, paths, caption; draw: the name
    colour c{};                      // fill, render_text
    double x = 0, y = 0;             // draw position; window size; wait ms
};

class recording_media : public media {
  public:
    const image* load_image(const std::string& path) override;
    const image* mirror_image(const image* source) override;
    const sound* load_sound(const std::string& path) override;
    const font* open_font(const std::string& path, int point_size) override;
    void open_window(int width, int height, const std::string& caption) override;
    std::vector<input_event> take_events() override;
    void fill(colour c) override;
    void draw(const image* picture, double x, double y) override;
    const image* render_text(const font* face, std::string_view words, colour c) override;
    void present() override;
    void play(const sound* effect) override;
    void play_file(const std::string& path) override;
    void wait_ms(int milliseconds) override;
    void shut_down() override;

    // Scripting: events handed out by the next take_events().
    void press(key k, input_side side = input_side::on_turn);
    void request_quit();

    // Paths that load_* refuse with media_error (to test failures).
    std::vector<std::string> missing;

    std::vector<media_call> calls;
    void clear() { calls.clear(); }

    // Queries over the log.
    std::vector<media_call> of_kind(media_call::kind k) const;
    // The words of a rendered text handle, or its path for an image.
    std::string name_of(const image* picture) const;
    // The path of any handle this fake made (a font's with its size), or "(null)".
    std::string name_of_handle(const void* handle) const;
    // Every draw as "name@x,y" in order, with text handles shown as their words.
    std::vector<std::string> draw_log() const;
    int plays_of(const sound* effect) const;

    int width_per_character = 10;  // rendered text width = characters x this

  private:
    std::deque<input_event> pending_;
    std::vector<std::unique_ptr<fake_image>> images_;
    std::vector<std::unique_ptr<fake_sound>> sounds_;
    std::vector<std::unique_ptr<fake_font>> fonts_;
    std::vector<std::unique_ptr<fake_image>> texts_;        // rendered in this frame
    std::vector<std::unique_ptr<fake_image>> shown_texts_;  // of the frame last presented
};

}  // namespace korvanth::tests
