// Game controllers in the page, read through the browser's Gamepad API in its standard layout:
// each button and stick direction becomes one of the game's keys, as on the desktop.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/media.h"
#include "platform/pad_keys.h"

namespace korvanth {

// The button at this index of the standard layout; `other` for one that has no place there.
pad_button pad_button_of_standard(int index);

class web_pads {
  public:
    // A controller as the page reads it in one animation frame: the buttons held (bit n for the
    // standard layout's button n) and the left stick (-1 to 1 on each axis). Adds the key
    // presses since its last reading to `events`; a controller not seen before held nothing.
    void seen(int pad, std::uint32_t buttons, double across, double down,
              std::vector<input_event>& events);
    // Pulled out: its keys stop; nothing in the game changes.
    void gone(int pad);
    // Versus at one machine: two controllers play one side each (pad_sides).
    void give_sides(bool on) { sides_.give_sides(on); }

  private:
    struct reading {
        std::uint32_t buttons = 0;
        stick_axis across;
        stick_axis down;
    };
    std::map<int, reading> pads_;
    pad_sides sides_;
};

}  // namespace korvanth
