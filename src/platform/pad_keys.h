// A game controller as keys, the same on the desktop and in the page: each button by a fixed
// table, the left stick as the arrows. The media layers name their buttons in these words.
#pragma once

#include <optional>
#include <vector>

#include "platform/media.h"

namespace korvanth {

// The buttons of a controller, by where they sit on it (A is the lowest face button).
enum class pad_button {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    other,  // the triggers and whatever else a pad has
};

// The key a button acts as; none for a button the game does not use.
std::optional<key> key_of_pad_button(pad_button button);

// A stick's travel from its middle to one end, in the desktop's units.
inline constexpr int stick_travel = 32767;

// One axis of the left stick. It counts as pressed past half its travel and as let go under a
// quarter: a resting or wobbling stick gives no keys, and one push gives one key.
class stick_axis {
  public:
    // The stick's new place on this axis (-stick_travel to stick_travel): -1 or 1 when it has
    // just been pushed that way, none otherwise.
    std::optional<int> move(int value);

  private:
    int pointing_ = 0;  // -1, 0 or 1
};

// The arrow of a push of the left stick: across (left, right) or down the pad (up, down).
key key_of_stick(bool across, int direction);

// Versus at one machine: while two or more controllers are plugged in, the first (by the order
// they came) plays for player 1 and the second for player 2; any other acts, as the keyboard
// does, for the side whose turn it is. Controllers are named by the media layer's own numbers.
class pad_sides {
  public:
    void give_sides(bool on) { on_ = on; }
    void plugged_in(int pad);
    void pulled_out(int pad);
    void forget() { order_.clear(); }
    input_side side_of(int pad) const;

  private:
    std::vector<int> order_;  // the controllers plugged in, the first first
    bool on_ = false;
};

}  // namespace korvanth
