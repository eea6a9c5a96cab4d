// The game's window as SDL holds it, for the tests that look at what it shows.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace korvanth::tests {

inline SDL_Window* game_window() {
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            return window;
        }
    }
    ADD_FAILURE() << "no window";
    return nullptr;
}

}  // namespace korvanth::tests
