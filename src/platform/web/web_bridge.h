// The page around the browser's game, reached from WebAssembly: its canvas, audio and clock.
#pragma once

#include "platform/web/web_media.h"

namespace korvanth {

// Talks to the page script's `Module.korvanthPage`.
class browser_page : public web_page {
  public:
    void set_caption(const std::string& caption) override;
    void show(const pixel_frame& frame) override;
    int load_sound(const std::vector<unsigned char>& file) override;
    void play_sound(int number) override;
    void play_once(const std::vector<unsigned char>& file) override;
    void forget_sounds() override;
    std::uint64_t now_ms() override;

  private:
    std::vector<rgba> on_canvas_;  // what the canvas shows: only changed rows go to it
};

}  // namespace korvanth
