// Game controllers, plugged in before or during the game: each button and stick direction
// becomes one of the game's keys, so the rules and the recordings see keys only.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/media.h"
#include "platform/pad_keys.h"

namespace korvanth {

// The button that acts as each key; none for a button the game does not use.
std::optional<key> key_of_button(SDL_GameControllerButton button);

class sdl_pads {
  public:
    sdl_pads() = default;
    ~sdl_pads();
    sdl_pads(const sdl_pads&) = delete;
    sdl_pads& operator=(const sdl_pads&) = delete;

    // Takes a controller's event (plugged in, pulled out, a button, a stick), adding the key
    // presses it makes to `events`. False for an event that is not a controller's.
    bool take(const SDL_Event& event, std::vector<input_event>& events);
    // Lets go of every controller; before SDL stops.
    void close();
    // Versus at one machine: while two or more controllers are plugged in, the first (by the
    // order they came) plays for player 1 and the second for player 2; any other acts, as the
    // keyboard does, for the side whose turn it is.
    void give_sides(bool on) { sides_.give_sides(on); }

  private:
    struct stick {
        stick_axis x;
        stick_axis y;
    };
    void axis(SDL_JoystickID id, Uint8 which, Sint16 value, std::vector<input_event>& events);

    std::map<SDL_JoystickID, SDL_GameController*> open_;
    std::map<SDL_JoystickID, stick> sticks_;
    pad_sides sides_;
};

}  // namespace korvanth
