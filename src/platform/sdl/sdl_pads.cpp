// Game controllers as keys: the buttons by a fixed table, the left stick as the arrows.
#include "platform/sdl/sdl_pads.h"

#include <algorithm>
#include <optional>

namespace korvanth {

namespace {

// A stick counts as pressed past half its travel and as let go under a quarter: a resting or
// wobbling stick gives no keys, and one push gives one key.
constexpr int stick_pressed = 16384;
constexpr int stick_released = 8192;

input_event press(key k, input_side side) {
    return {.type = input_event::kind::key_press, .key = k, .side = side};
}

}  // namespace

std::optional<key> key_of_button(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return key::left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return key::right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return key::up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return key::down;
        case SDL_CONTROLLER_BUTTON_A:
            return key::z;  // use the tool
        case SDL_CONTROLLER_BUTTON_B:
            return key::escape;  // call off
        case SDL_CONTROLLER_BUTTON_X:
            return key::b;  // back to building
        case SDL_CONTROLLER_BUTTON_Y:
            return key::r;  // cursor to the left edge
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return key::comma;  // previous tool
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return key::period;  // next tool
        case SDL_CONTROLLER_BUTTON_START:
            return key::p;  // pause
        // The turn keys sit away from the thumbs, where nobody presses them by mistake; Back
        // (Select) also chooses in the menus, which Return does.
        case SDL_CONTROLLER_BUTTON_BACK:
            return key::enter;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return key::one;
        default:
            return std::nullopt;
    }
}

sdl_pads::~sdl_pads() {
    close();
}

void sdl_pads::close() {
    for (const auto& [id, controller] : open_) {
        SDL_GameControllerClose(controller);
    }
    open_.clear();
    sticks_.clear();
    order_.clear();
}

input_side sdl_pads::side_of(SDL_JoystickID id) const {
    if (!sides_ || order_.size() < 2) {
        return input_side::on_turn;
    }
    if (id == order_[0]) {
        return input_side::player_1;
    }
    return id == order_[1] ? input_side::player_2 : input_side::on_turn;
}

bool sdl_pads::take(const SDL_Event& event, std::vector<input_event>& events) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (!open_.emplace(id, controller).second) {
                    SDL_GameControllerClose(controller);  // already open: SDL counts opens
                } else {
                    order_.push_back(id);
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Pulled out: its keys stop; nothing in the game changes.
            if (const auto found = open_.find(event.cdevice.which); found != open_.end()) {
                SDL_GameControllerClose(found->second);
                open_.erase(found);
            }
            sticks_.erase(event.cdevice.which);
            std::erase(order_, event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const std::optional<key> k =
                    key_of_button(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
                events.push_back(press(*k, side_of(event.cbutton.which)));
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            axis(event.caxis.which, event.caxis.axis, event.caxis.value, events);
            return true;
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

void sdl_pads::axis(SDL_JoystickID id, Uint8 which, Sint16 value,
                    std::vector<input_event>& events) {
    const bool across = which == SDL_CONTROLLER_AXIS_LEFTX;
    if (!across && which != SDL_CONTROLLER_AXIS_LEFTY) {
        return;  // the right stick and the triggers do nothing
    }
    int& pointing = across ? sticks_[id].x : sticks_[id].y;
    const int v = value;
    const int wanted = v >= stick_pressed ? 1 : v <= -stick_pressed ? -1 : 0;
    if (wanted != 0 && wanted != pointing) {
        pointing = wanted;
        events.push_back(press(
            across ? (wanted < 0 ? key::left : key::right) : (wanted < 0 ? key::up : key::down),
            side_of(id)));
    } else if (pointing != 0 && v > -stick_released && v < stick_released) {
        pointing = 0;
    }
}

}  // namespace korvanth
