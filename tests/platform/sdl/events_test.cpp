// Keyboard and window events through the real SDL backend: the key table and what never
// becomes a key press (a held key is one press).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_media.h"
#include "pressed_keys.h"

namespace korvanth {
namespace {

// Puts hand-made SDL events on SDL's own queue, then drains them through the backend and compares
// what comes out, in order. Each test gets a fresh sdl_media, built before the test body pushes
// anything.
class Events : public ::testing::Test {
  protected:
    void push_key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = code;
        // SDL_PushEvent gives 1 only when the event was queued; 0 means a filter dropped it,
        // negative an error.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    std::vector<key> presses() { return pressed_keys(sdl); }
    sdl_media sdl;
};

// Keys outside the game's set still arrive, as key::other; the keypad's Enter and 1 count among
// them, unlike Return and 1.
TEST_F(Events, KeyCodesBecomeTheGamesKeys) {
    const std::pair<SDL_Keycode, key> table[] = {
        {SDLK_LEFT, key::left},     {SDLK_RIGHT, key::right},  {SDLK_UP, key::up},
        {SDLK_DOWN, key::down},     {SDLK_r, key::r},          {SDLK_q, key::q},
        {SDLK_PERIOD, key::period}, {SDLK_COMMA, key::comma},  {SDLK_z, key::z},
        {SDLK_ESCAPE, key::escape}, {SDLK_RETURN, key::enter}, {SDLK_1, key::one},
        {SDLK_b, key::b},           {SDLK_p, key::p},          {SDLK_KP_ENTER, key::other},
        {SDLK_KP_1, key::other},    {SDLK_a, key::other},      {SDLK_SPACE, key::other},
    };
    std::vector<key> expected;
    // The whole table is queued before one drain, so a lost, extra or reordered press fails too.
    for (const auto& [code, k] : table) {
        push_key(SDL_KEYDOWN, code);
        expected.push_back(k);
    }
    EXPECT_EQ(presses(), expected);
}

TEST_F(Events, ReleasesAndSystemRepeatsAreNotPressesAndQuitKeepsItsPlace) {
    push_key(SDL_KEYDOWN, SDLK_DOWN);
    push_key(SDL_KEYDOWN, SDLK_DOWN, 1);  // the system's own repeat
    push_key(SDL_KEYUP, SDLK_DOWN);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    push_key(SDL_KEYDOWN, SDLK_RETURN);

    // Taken raw, since a list of keys has no place for the quit: five events go in, three come
    // out.
    const std::vector<input_event> events = sdl.take_events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, input_event::kind::key_press);
    EXPECT_EQ(events[0].key, key::down);
    EXPECT_EQ(events[1].type, input_event::kind::quit);
    EXPECT_EQ(events[2].type, input_event::kind::key_press);
    EXPECT_EQ(events[2].key, key::enter);
    // The first call left nothing behind to be delivered twice.
    EXPECT_TRUE(sdl.take_events().empty());
}

}  // namespace
}  // namespace korvanth
