// The layer between the player's own device and the game: it adds what pointing stands for,
// keeps a quit that came while the frames were held for the next frame, and under the assist
// passes the keys through the assist and hands each finished picture's strip out.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "assist/assist.h"
#include "assist/pointing.h"
#include "replay/replay_media.h"
#include "shell/frame_loop.h"

namespace korvanth {

class front_layer : public media_decorator {
  public:
    // `assist`: the assist's model, or none for the plain game (then pointing stands for
    // nothing either: the plain game is played with keys). `frames`: where the frame loop
    // leaves what each frame did, read when its picture is presented.
    front_layer(media& device, std::optional<assist_model> assist, const frame_sight& frames);

    // The device's events, then the keys of one point (the next waits for the next frame, so
    // that it is read against the cursor the first one moved), through the assist.
    std::vector<input_event> take_events() override;
    // The frame has ended: the assist reads it and the strip goes out, then the picture.
    void present() override;

    void point(double x, double y, pointer_button button);
    // The pointer rests at (x, y) (it moved there): on a menu the item under it is chosen by
    // the next frame, as its keys would choose it. Only the last place counts.
    void hover(double x, double y);
    // While the frames are held: the device's events are taken, its keys dropped, a quit kept
    // for the frame that follows. True when a quit came.
    bool take_held_events();

    bool assisted() const { return assist_.has_value(); }
    const strip_text& strip() const { return strip_; }
    void on_strip(std::function<void(const strip_text&)> shown) { strip_shown_ = std::move(shown); }
    void set_note(std::string note);

  private:
    struct pointed {
        double x, y;
        pointer_button button;
    };
    std::optional<assist_model> assist_;
    const frame_sight& frames_;
    std::deque<pointed> points_;
    std::optional<pointed> hover_;
    std::vector<input_event> kept_;  // a quit from while the frames were held
    strip_text strip_;
    std::function<void(const strip_text&)> strip_shown_;
};

}  // namespace korvanth
