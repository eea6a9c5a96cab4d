// A media layer with no screen, no speakers and no keyboard, for a game nobody sees (a test's
// session). It hands the game the events it was given, once.
#pragma once

#include <memory>
#include <vector>

#include "platform/media.h"

namespace korvanth {

class null_media : public media {
  public:
    const image* load_image(const std::string& path) override;
    const image* mirror_image(const image* source) override;
    const sound* load_sound(const std::string&) override { return &silence_; }
    const font* open_font(const std::string& path, int point_size) override;
    void open_window(int, int, const std::string&) override {}
    // The events given to give_events since the last call.
    std::vector<input_event> take_events() override;
    void fill(colour) override {}
    void draw(const image*, double, double) override {}
    const image* render_text(const font*, std::string_view, colour) override { return &text_; }
    void present() override {}
    void play(const sound*) override {}
    void play_file(const std::string&) override {}
    void wait_ms(int) override {}
    void shut_down() override {}

    void give_events(std::vector<input_event> events) { events_ = std::move(events); }

  private:
    std::vector<std::unique_ptr<image>> images_;
    std::vector<std::unique_ptr<font>> fonts_;
    image text_;
    sound silence_;
    std::vector<input_event> events_;
};

}  // namespace korvanth
