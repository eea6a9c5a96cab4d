// The page's controllers: the standard layout's buttons by the controller's table, its left
// stick as the arrows.
#include "platform/web/web_pads.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korvanth {

namespace {

// The standard layout's buttons, in its order.
constexpr pad_button standard_layout[] = {
    pad_button::a,
    pad_button::b,
    pad_button::x,
    pad_button::y,
    pad_button::left_shoulder,
    pad_button::right_shoulder,
    pad_button::other,
    pad_button::other,  // the triggers
    pad_button::back,
    pad_button::start,
    pad_button::left_stick,
    pad_button::right_stick,
    pad_button::dpad_up,
    pad_button::dpad_down,
    pad_button::dpad_left,
    pad_button::dpad_right,
    pad_button::guide,
};
constexpr int standard_buttons = static_cast<int>(std::size(standard_layout));

// The browsers give a handful of controllers; a page that says more is not believed.
constexpr int most_pads = 16;

// A stick's place in the desktop's units, held to its ends; what is no number rests in the middle.
int travel(double place) {
    if (std::isnan(place)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(place, -1.0, 1.0) * stick_travel));
}

input_event press(key k, input_side side) {
    return {.type = input_event::kind::key_press, .key = k, .side = side};
}

}  // namespace

pad_button pad_button_of_standard(int index) {
    return index >= 0 && index < standard_buttons ? standard_layout[index] : pad_button::other;
}

void web_pads::seen(int pad, std::uint32_t buttons, double across, double down,
                    std::vector<input_event>& events) {
    if (pad < 0 || pad >= most_pads) {
        return;
    }
    sides_.plugged_in(pad);
    const input_side side = sides_.side_of(pad);
    reading& last = pads_[pad];
    const std::uint32_t pressed = buttons & ~last.buttons;
    last.buttons = buttons;
    for (int index = 0; index < standard_buttons; ++index) {
        if ((pressed >> index & 1u) != 0) {
            if (const std::optional<key> k = key_of_pad_button(standard_layout[index])) {
                events.push_back(press(*k, side));
            }
        }
    }
    if (const std::optional<int> pushed = last.across.move(travel(across))) {
        events.push_back(press(key_of_stick(true, *pushed), side));
    }
    if (const std::optional<int> pushed = last.down.move(travel(down))) {
        events.push_back(press(key_of_stick(false, *pushed), side));
    }
}

void web_pads::gone(int pad) {
    pads_.erase(pad);
    sides_.pulled_out(pad);
}

}  // namespace korvanth
