// The controller's table of keys and the left stick's arrows.
#include "platform/pad_keys.h"

#include <algorithm>

namespace korvanth {

namespace {

constexpr int stick_pressed = 16384;  // half the travel
constexpr int stick_released = 8192;  // a quarter

}  // namespace

std::optional<key> key_of_pad_button(pad_button button) {
    switch (button) {
        case pad_button::dpad_left:
            return key::left;
        case pad_button::dpad_right:
            return key::right;
        case pad_button::dpad_up:
            return key::up;
        case pad_button::dpad_down:
            return key::down;
        case pad_button::a:
            return key::z;  // use the tool
        case pad_button::b:
            return key::escape;  // call off
        case pad_button::x:
            return key::b;  // back to building
        case pad_button::y:
            return key::r;  // cursor to the left edge
        case pad_button::left_shoulder:
            return key::comma;  // previous tool
        case pad_button::right_shoulder:
            return key::period;  // next tool
        case pad_button::start:
            return key::p;  // pause
        // The turn keys sit away from the thumbs, where nobody presses them by mistake; Back
        // (Select) also chooses in the menus, which Return does.
        case pad_button::back:
            return key::enter;
        case pad_button::right_stick:
            return key::one;
        default:
            return std::nullopt;
    }
}

std::optional<int> stick_axis::move(int value) {
    const int wanted = value >= stick_pressed ? 1 : value <= -stick_pressed ? -1 : 0;
    if (wanted != 0 && wanted != pointing_) {
        pointing_ = wanted;
        return wanted;
    }
    if (pointing_ != 0 && value > -stick_released && value < stick_released) {
        pointing_ = 0;
    }
    return std::nullopt;
}

key key_of_stick(bool across, int direction) {
    return across ? (direction < 0 ? key::left : key::right)
                  : (direction < 0 ? key::up : key::down);
}

void pad_sides::plugged_in(int pad) {
    if (std::find(order_.begin(), order_.end(), pad) == order_.end()) {
        order_.push_back(pad);
    }
}

void pad_sides::pulled_out(int pad) {
    std::erase(order_, pad);
}

input_side pad_sides::side_of(int pad) const {
    if (!on_ || order_.size() < 2) {
        return input_side::on_turn;
    }
    if (pad == order_[0]) {
        return input_side::player_1;
    }
    return pad == order_[1] ? input_side::player_2 : input_side::on_turn;
}

}  // namespace korvanth
