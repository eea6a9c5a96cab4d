// The media seam: everything the game asks of the screen, the speakers and the keyboard.
// The screens talk only to this interface; the rules never do. The SDL backend, the page's layer
// and the test fake implement it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth {

// Opaque handles. Identity is pointer identity: tests compare images by address.
struct image {
    int width = 0;
    int height = 0;
    virtual ~image() = default;
};
struct sound {
    virtual ~sound() = default;
};
struct font {
    int point_size = 0;
    virtual ~font() = default;
};

struct colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const colour&, const colour&) = default;
};

// The texts' colours that every screen uses.
inline constexpr colour white{255, 255, 255};
inline constexpr colour black{0, 0, 0};

// The keys the game knows; every other key arrives as `other`.
enum class key { left, right, up, down, r, q, period, comma, z, escape, enter, one, b, p, other };

// Whose key it is. The keyboard acts for the side whose turn it is; in versus a game
// controller may belong to one side, and then acts only on that side's turn.
enum class input_side : std::uint8_t { on_turn, player_1, player_2 };

struct input_event {
    enum class kind { quit, key_press } type = kind::key_press;
    korvanth::key key = korvanth::key::other;
    input_side side = input_side::on_turn;
    friend bool operator==(const input_event&, const input_event&) = default;
};

// Thrown by a backend when the media layer cannot start or an asset cannot be loaded.
// The message names the file and the library's error.
struct media_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class media {
  public:
    virtual ~media() = default;

    // Start-up.
    virtual const image* load_image(const std::string& path) = 0;
    virtual const image* mirror_image(const image* source) = 0;  // left-right, a new handle
    virtual const sound* load_sound(const std::string& path) = 0;
    virtual const font* open_font(const std::string& path, int point_size) = 0;
    virtual void open_window(int width, int height, const std::string& caption) = 0;

    // All events that arrived since the last call, in arrival order.
    virtual std::vector<input_event> take_events() = 0;

    // Drawing. Positions are real; they are cut toward zero to whole pixels.
    virtual void fill(colour c) = 0;
    virtual void draw(const image* picture, double x, double y) = 0;
    // An antialiased text line; the handle stays valid until the next present().
    virtual const image* render_text(const font* face, std::string_view words, colour c) = 0;
    virtual void present() = 0;

    // Sound: both return at once and play in the background.
    virtual void play(const sound* effect) = 0;
    // Loads a WAV file, plays it and frees it when it has finished. Throws media_error.
    virtual void play_file(const std::string& path) = 0;

    virtual void wait_ms(int milliseconds) = 0;
    virtual void shut_down() = 0;
};

// The media layer the game draws on; set once at start-up (or by a test fixture).
media& media_layer();
void set_media_layer(media* layer);

}  // namespace korvanth
