// The browser's media layer: the game drawn into a frame of pixels that the page puts on its
// canvas, keys from the page's keyboard events, sounds played by the page's audio.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paced_media.h"
#include "platform/web/web_pixels.h"

namespace korvanth {

// What the layer asks of the page around it.
class web_page {
  public:
    virtual ~web_page() = default;
    virtual void set_caption(const std::string& caption) = 0;
    // The finished picture, for the canvas.
    virtual void show(const pixel_frame& frame) = 0;
    // An effect's sound file for the browser to decode; the number plays it.
    virtual int load_sound(const std::vector<unsigned char>& file) = 0;
    virtual void play_sound(int number) = 0;
    // A sound file played once and let go when it has finished.
    virtual void play_once(const std::vector<unsigned char>& file) = 0;
    // Stops every sound and lets the loaded ones go.
    virtual void forget_sounds() = 0;
    // Milliseconds on a steady clock.
    virtual std::uint64_t now_ms() = 0;
};

struct web_settings {
    bool mute = false;  // no audio at all; the sound files are still checked
    // The page's sounds are MP3 files, each beside its WAV's name (NAME.mp3 for NAME.wav): a
    // tenth of the size, and every browser decodes them.
    bool mp3_sounds = false;
    bool versus = false;  // two controllers play one side each (web_pads::give_sides)
    // The page brings the title's files first and the rest after the title: a picture or sound
    // whose file is not there yet is read when settle_later() or its first use comes to it, and
    // a file still missing then stops the game, named, as at start-up.
    bool files_come_later = false;
};

// The game's key for a keyboard event of the page, from its `key` and `code`: the keypad's
// Enter, 1 and decimal point are other keys, as on the desktop.
key key_of_page_event(std::string_view name, std::string_view code);

class web_media : public paced_media {
  public:
    web_media(web_page& page, web_settings settings = {});
    ~web_media() override;
    web_media(const web_media&) = delete;
    web_media& operator=(const web_media&) = delete;

    // Pictures and the font are read here; a sound's file is checked here and decoded by the
    // page.
    const image* load_image(const std::string& path) override;
    const image* mirror_image(const image* source) override;
    const sound* load_sound(const std::string& path) override;
    const font* open_font(const std::string& path, int point_size) override;
    // The frame of pixels; the caption goes to the page.
    void open_window(int width, int height, const std::string& caption) override;
    // What the page handed in since the last call: keys, controllers, the page closing.
    std::vector<input_event> take_events() override;
    // Drawn into the frame of pixels; present() hands the frame to the canvas.
    void fill(colour c) override;
    void draw(const image* picture, double x, double y) override;
    const image* render_text(const font* face, std::string_view words, colour c) override;
    void present() override;
    // The page plays them; muted, nothing reaches it.
    void play(const sound* effect) override;
    void play_file(const std::string& path) override;
    // The browser cannot sleep inside a frame: paced_media's wait_ms adds the wait up for the
    // loop, which moves its schedule by it, as the desktop's pace does after a real wait.
    void shut_down() override;

    // Reads what waits for its file (files_come_later), in the order it was loaded, until the
    // page's clock passes `until_ms`: true when nothing waits. Throws media_error naming a file
    // that is still missing or broken.
    bool settle_later(std::uint64_t until_ms);

    // The page's keyboard and window, as they happen. A held key is one press: the page does
    // not hand on the browser's repeats.
    void key_pressed(std::string_view name, std::string_view code);
    void quit_requested();
    // The page's controllers, read in each of its animation frames (see web_pads).
    void pad_seen(int pad, std::uint32_t buttons, double across, double down);
    void pad_gone(int pad);

    // Where the last picture shown has texts: the boxes a comparison with the desktop's
    // picture leaves aside, since the two rasterise their letters differently.
    struct box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const std::vector<box>& text_boxes() const;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace korvanth
