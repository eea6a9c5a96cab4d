// The real media layer: an SDL2 window and renderer, SDL2_image, SDL2_ttf and SDL2_mixer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/paced_media.h"

struct SDL_Keysym;

namespace korvanth {

// The assist's strip's height: the window grows by it.
inline constexpr int sdl_strip_height = 56;

// The assist's strip under the picture: each of its two lines' words on the left and right.
struct strip_lines {
    std::string top_left, top_right, bottom_left, bottom_right;
    bool alert = false;  // the bottom line answers a key or asks: it stands out
    friend bool operator==(const strip_lines&, const strip_lines&) = default;
};

// The keys card's words of the moment, drawn under the table its picture holds: a heading,
// lines wrapped to the card's width, and a last line in a quieter colour.
struct card_lines {
    std::string heading;
    std::vector<std::string> lines;
    std::string footer;
};

// How the player wants the window and the sound; the defaults are the plain game.
struct sdl_settings {
    int scale = 1;               // the window is scale times the size the game asks for
    bool fullscreen = false;     // the desktop's whole screen instead
    bool mute = false;           // no audio device at all; sounds and messages are not played
    int volume = 100;            // percent, effects and voices together
    std::string icon_path;       // the window's icon; none when empty
    std::string card_path;       // the keys card that F1 shows; none when empty
    std::string card_font_path;  // the font of the card's own words (on_card); none: no words
    bool versus = false;         // two controllers play one side each (sdl_pads::give_sides)
    // The assist's strip under the picture, in this font; none when empty. The window grows
    // by its height; the picture above it is the game's, pixel for pixel.
    std::string strip_font_path;
};

class sdl_media : public paced_media {
  public:
    // Starts video, events, audio (unless muted) and text rendering. Throws media_error naming
    // the step.
    explicit sdl_media(sdl_settings settings = {});
    ~sdl_media() override;
    sdl_media(const sdl_media&) = delete;
    sdl_media& operator=(const sdl_media&) = delete;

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
    // Sleeps, and counts the wait for the pace.
    void wait_ms(int milliseconds) override;
    // Frees everything and stops SDL; safe to call more than once.
    void shut_down() override;

    // Samples loaded by play_file and not yet freed (they go once their channel has finished).
    int live_samples() const;

    // How many pictures a second the screen takes: its refresh rate (60 when it does not say);
    // 0 on the dummy video driver, where every frame is shown.
    double pictures_per_second() const;
    // The renderer in use ("software", "opengl", ...).
    std::string renderer_name() const;
    // Whether F1's keys card is over the picture.
    bool card_shown() const;
    // The strip's words from the next picture on.
    void set_strip(const strip_lines& lines);
    // Shows the strip's words now, under the picture the last frame left, while no frame runs
    // (the game waits inside a frame for the other player's keys).
    void show_strip_now();
    // A click or a touch on the game's picture, in its pixels, goes here (secondary: the
    // right button) while the card is hidden; unset, the mouse does nothing. With the strip, a
    // click on its "F1: keys" shows the card and any click hides it.
    void on_click(std::function<void(int x, int y, bool secondary)> clicked);
    // The card's words of the moment, asked for each time the card is drawn.
    void on_card(std::function<card_lines()> words);
    // The pointer moved to (x, y) on the game's picture while the card is hidden; unset, a move
    // does nothing.
    void on_hover(std::function<void(int x, int y)> hovered);
    // The game's frames wait while the card shows.
    bool frames_held() const override;
    // The scale the window was opened at: --scale, or less where the screen is smaller.
    int window_scale() const;

  private:
    // A key of the window's own, handled here; false for one that goes to the game.
    bool window_key_pressed(const SDL_Keysym& pressed);
    void mouse_pressed(int x, int y, int button);
    void mouse_moved(int x, int y);

    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace korvanth
