// Game controllers as keys: SDL's buttons and axes in the words of the controller's table.
#include "platform/sdl/sdl_pads.h"

#include <algorithm>
#include <optional>

namespace korvanth {

namespace {

// SDL's buttons by their place on the pad.
pad_button pad_button_of(SDL_GameControllerButton button) {
    // Values with no case here, SDL's own "invalid" among them, come out as other, so a number
    // cast straight from an event needs no check first.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return pad_button::a;
        case SDL_CONTROLLER_BUTTON_B:
            return pad_button::b;
        case SDL_CONTROLLER_BUTTON_X:
            return pad_button::x;
        case SDL_CONTROLLER_BUTTON_Y:
            return pad_button::y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return pad_button::back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return pad_button::guide;
        case SDL_CONTROLLER_BUTTON_START:
            return pad_button::start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return pad_button::left_stick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return pad_button::right_stick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return pad_button::left_shoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return pad_button::right_shoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return pad_button::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return pad_button::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return pad_button::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return pad_button::dpad_right;
        default:
            return pad_button::other;
    }
}

// Only presses are ever made here, with no matching release; the side says which player the press
// counts for.
input_event press(key k, input_side side) {
    return {.type = input_event::kind::key_press, .key = k, .side = side};
}

}  // namespace

// Works in two steps: SDL's button becomes a pad_button, and the controller's table then gives
// that button's key, or none.
std::optional<key> key_of_button(SDL_GameControllerButton button) {
    return key_of_pad_button(pad_button_of(button));
}

sdl_pads::~sdl_pads() {
    close();
}

// The maps are emptied as well, so the destructor's call after an earlier close() finds nothing to
// close a second time.
void sdl_pads::close() {
    for (const auto& [id, controller] : open_) {
        SDL_GameControllerClose(controller);
    }
    open_.clear();
    sticks_.clear();
    sides_.forget();
}

// True means the event was a controller's, even when it added no key; on false, `events` is
// untouched.
bool sdl_pads::take(const SDL_Event& event, std::vector<input_event>& events) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, while the others carry an instance id. The
            // id is therefore asked of the opened controller and becomes the key of both maps. A
            // controller that will not open is passed over.
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (!open_.emplace(id, controller).second) {
                    SDL_GameControllerClose(controller);  // already open: SDL counts opens
                } else {
                    // Told only for a new id, so a repeated event cannot count one controller
                    // twice in the order that gives the sides.
                    sides_.plugged_in(id);
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Pulled out: its keys stop; nothing in the game changes.
            if (const auto found = open_.find(event.cdevice.which); found != open_.end()) {
                SDL_GameControllerClose(found->second);
                open_.erase(found);
            }
            // Done outside the test above because axis() makes a stick entry on the first motion,
            // without looking in open_.
            sticks_.erase(event.cdevice.which);
            sides_.pulled_out(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const std::optional<key> k =
                    key_of_button(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
                events.push_back(press(*k, sides_.side_of(event.cbutton.which)));
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            axis(event.caxis.which, event.caxis.axis, event.caxis.value, events);
            return true;
        // Taken so that the caller does not see them, but a release makes no event.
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
    // The entry is made on the first motion and kept, because each axis needs its own state from
    // one event to the next. Up and down goes to y, left and right to x.
    stick_axis& stick = across ? sticks_[id].x : sticks_[id].y;
    // A motion for which move() gives no direction makes no press.
    if (const std::optional<int> pushed = stick.move(value)) {
        events.push_back(press(key_of_stick(across, *pushed), sides_.side_of(id)));
    }
}

}  // namespace korvanth
