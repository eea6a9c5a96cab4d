// A game controller through the real SDL backend, played by SDL's virtual joystick: its buttons
// and stick become the game's keys, it may come and go at any time, and a game played with it
// ends on the same picture as the same game played with the keys. The window's own keys (F1,
// F11, Alt+Return) never reach the game; F11 and Alt+Return switch full screen. Runs from the
// repository root with the dummy drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_window.h"
#include "platform/random.h"
#include "platform/sdl/sdl_media.h"
#include "platform/web/web_pads.h"
#include "pressed_keys.h"
#include "records/match_state.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace korvanth::tests {
namespace {

// A controller with every standard button and axis, in SDL's own order.
class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "KORVANTH test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0), 0) << SDL_GetError();
        SDL_JoystickUpdate();
    }
    void tap(SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, a, value), 0) << SDL_GetError();
        SDL_JoystickUpdate();
    }
    void unplug() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            SDL_JoystickDetachVirtual(index_);
            joystick_ = nullptr;
        }
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// SDL hands controller input only to a window with the keyboard focus, which the dummy
// driver's window never has; the tests take it without.
struct InputWithoutFocus {
    InputWithoutFocus() { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
};

class Pads : public ::testing::Test {
  protected:
    Pads() {
        sdl.open_window(850, 750, "KORVANTH");
        pad.emplace();
        EXPECT_TRUE(presses().empty()) << "plugging in is no key";
    }
    ~Pads() override {
        pad.reset();
        sdl.shut_down();
    }

    std::vector<key> presses() { return pressed_keys(sdl); }

    InputWithoutFocus without_focus;
    sdl_media sdl;
    std::optional<VirtualPad> pad;
};

TEST_F(Pads, ButtonsBecomeTheGamesKeys) {
    const std::pair<SDL_GameControllerButton, key> table[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, key::left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, key::right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, key::up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, key::down},
        {SDL_CONTROLLER_BUTTON_A, key::z},
        {SDL_CONTROLLER_BUTTON_B, key::escape},
        {SDL_CONTROLLER_BUTTON_X, key::b},
        {SDL_CONTROLLER_BUTTON_Y, key::r},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, key::comma},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, key::period},
        {SDL_CONTROLLER_BUTTON_START, key::p},
        {SDL_CONTROLLER_BUTTON_BACK, key::enter},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, key::one},
    };
    std::vector<key> expected;
    for (const auto& [button, k] : table) {
        pad->tap(button);
        expected.push_back(k);
    }
    // Buttons the game does not use give nothing, not even "other".
    pad->tap(SDL_CONTROLLER_BUTTON_GUIDE);
    pad->tap(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    EXPECT_EQ(presses(), expected);

    // A held button is one press: the game repeats no key.
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(presses(), std::vector<key>{key::z});
    SDL_Delay(50);
    EXPECT_TRUE(presses().empty());
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
}

TEST_F(Pads, TheLeftStickIsTheArrowsPastItsDeadZone) {
    const std::pair<Sint16, std::vector<key>> across[] = {
        {12000, {}},            // inside the dead zone
        {20000, {key::right}},  // past half way: one press
        {32767, {}},            // further is the same push
        {10000, {}},            // easing back, not yet let go
        {20000, {}},            // so no second press
        {0, {}},                // let go
        {20000, {key::right}},  // a new push
        {-32768, {key::left}},  // straight across to the other side
        {-3000, {}},            //
        {-32768, {key::left}},  //
    };
    for (const auto& [value, keys] : across) {
        SCOPED_TRACE(value);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, value);
        EXPECT_EQ(presses(), keys);
    }
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    EXPECT_EQ(presses(), std::vector<key>{key::up});
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
    EXPECT_EQ(presses(), std::vector<key>{key::down});
    // The right stick and the triggers do nothing.
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_TRUE(presses().empty());
}

TEST_F(Pads, AControllerMayBePulledOutAndPluggedInAgain) {
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(presses(), std::vector<key>{key::right});
    pad.reset();  // pulled out with the stick pushed
    EXPECT_TRUE(presses().empty());
    pad.emplace();
    EXPECT_TRUE(presses().empty());
    pad->tap(SDL_CONTROLLER_BUTTON_A);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // a fresh stick: the old push is gone
    EXPECT_EQ(presses(), (std::vector<key>{key::z, key::right}));
}

// The page reads the same controller through the browser's standard layout: every button and
// every push of the left stick gives the key that the desktop gives.
TEST_F(Pads, ThePageTakesTheControllerAsTheDesktopDoes) {
    const std::pair<SDL_GameControllerButton, int> same_button[] = {
        {SDL_CONTROLLER_BUTTON_A, 0},
        {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_X, 2},
        {SDL_CONTROLLER_BUTTON_Y, 3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_BACK, 8},
        {SDL_CONTROLLER_BUTTON_START, 9},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 14},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15},
        {SDL_CONTROLLER_BUTTON_GUIDE, 16},
    };
    web_pads page;
    auto page_keys = [&page](std::uint32_t buttons, double across, double down) {
        std::vector<input_event> events;
        page.seen(0, buttons, across, down, events);
        std::vector<key> keys;
        for (const input_event& e : events) {
            keys.push_back(e.key);
        }
        return keys;
    };
    for (const auto& [button, index] : same_button) {
        SCOPED_TRACE(index);
        pad->tap(button);
        EXPECT_EQ(page_keys(1u << index, 0, 0), presses());
        EXPECT_TRUE(page_keys(0, 0, 0).empty());
    }
    const Sint16 stick[] = {12000,  16383, 16384,  32767, 8192, 16384, 8191,  16384,
                            -32768, -8192, -16384, -8191, 0,    20000, -20000};
    double across = 0;  // the page's stick, as the desktop's
    double down = 0;
    for (const Sint16 value : stick) {
        SCOPED_TRACE(value);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, value);
        across = value / 32767.0;
        EXPECT_EQ(page_keys(0, across, down), presses());
        pad->axis(SDL_CONTROLLER_AXIS_LEFTY, value);
        down = value / 32767.0;
        EXPECT_EQ(page_keys(0, across, down), presses());
    }
}

void push_key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

TEST_F(Pads, TheWindowsKeysNeverReachTheGame) {
    push_key(SDLK_F1);
    push_key(SDLK_F11);
    push_key(SDLK_RETURN, KMOD_LALT);
    push_key(SDLK_F11);
    push_key(SDLK_RETURN, KMOD_RALT);
    push_key(SDLK_RETURN);
    EXPECT_EQ(presses(), std::vector<key>{key::enter});
}

TEST_F(Pads, F11AndAltReturnSwitchFullScreenAndBack) {
    auto full_screen = [] {
        const Uint32 flags = SDL_GetWindowFlags(game_window());
        return (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    ASSERT_FALSE(full_screen());
    const std::pair<SDL_Keycode, Uint16> switches[] = {
        {SDLK_F11, KMOD_NONE}, {SDLK_RETURN, KMOD_LALT}, {SDLK_RETURN, KMOD_RALT}};
    for (const auto& [code, mod] : switches) {
        for (const bool full : {true, false}) {
            push_key(code, mod);
            presses();
            EXPECT_EQ(full_screen(), full) << SDL_GetKeyName(code) << " with modifiers " << mod;
        }
    }
    push_key(SDLK_RETURN);
    presses();
    EXPECT_FALSE(full_screen()) << "Return alone is the game's";
}

// The window's pixels, as they were presented.
std::vector<Uint32> window_picture() {
    SDL_Window* window = game_window();
    if (window == nullptr) {
        return {};
    }
    const SDL_Surface* s = SDL_GetWindowSurface(window);
    std::vector<Uint32> pixels(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * s->w],
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    return pixels;
}

// The inputs of the first missile's game, one a frame: into battle, the attack tool, the
// attack and the launcher under the cursor, the cursor moved down and right on the computer's
// board, and the missile fired there.
constexpr int first_missile_inputs = 8;
constexpr int cursor_moves_from = 5;
constexpr int cursor_moves_to = 7;

// A game from the title screen into battle, to a missile in flight: the inputs of each frame
// given by `press` (for frame n), then frames to let it fly. The final picture.
template <class Press>
std::vector<Uint32> play_first_missile(sdl_media& sdl, Press press) {
    seed_random(20261217);
    set_media_layer(&sdl);
    start_up(sdl);
    run_frame();  // the title, whose events open a controller plugged in before the game
    highlighter_record before_moves;
    for (int frame = 0; frame < first_missile_inputs; ++frame) {
        if (frame == cursor_moves_from) {
            before_moves = match.cursor;
        }
        if (frame == cursor_moves_to) {
            EXPECT_EQ(match.cursor.x - before_moves.x, 50) << "one tile right";
            EXPECT_EQ(match.cursor.y - before_moves.y, 50) << "one tile down";
        }
        press(frame);
        run_frame();
    }
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch) << "the missile is flying";
    for (int frame = 0; frame < 200; ++frame) {
        run_frame();
    }
    return window_picture();
}

TEST(PadGame, AControllerFiresTheFirstMissileAsTheKeysDo) {
    // Return (Back) on the title, ", ," (LB LB) to the attack tool, z z (A A): the attack and
    // the launcher under the cursor; down and right (the D-pad, then the left stick pushed
    // right and let go) on the computer's board; z (A) fires there.
    std::vector<Uint32> with_keys;
    {
        sdl_media sdl;
        const SDL_Keycode keys[] = {SDLK_RETURN, SDLK_COMMA, SDLK_COMMA, SDLK_z,
                                    SDLK_z,      SDLK_DOWN,  SDLK_RIGHT, SDLK_z};
        static_assert(std::size(keys) == first_missile_inputs);
        with_keys = play_first_missile(sdl, [&](int frame) { push_key(keys[frame]); });
        sdl.shut_down();
    }
    std::vector<Uint32> with_pad;
    {
        const InputWithoutFocus without_focus;
        sdl_media sdl;
        VirtualPad pad;
        const SDL_GameControllerButton buttons[] = {
            SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_INVALID,  // the stick, below
            SDL_CONTROLLER_BUTTON_A};
        static_assert(std::size(buttons) == first_missile_inputs);
        with_pad = play_first_missile(sdl, [&](int frame) {
            if (buttons[frame] == SDL_CONTROLLER_BUTTON_INVALID) {
                pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
                pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
            } else {
                pad.tap(buttons[frame]);
            }
        });
        pad.unplug();
        sdl.shut_down();
    }
    ASSERT_FALSE(with_keys.empty());
    EXPECT_TRUE(with_pad == with_keys) << "the same game ends on another picture";
}

// Versus at one machine with two controllers: the first plays for player 1, the second for
// player 2, each only on its side's turn. Player 1 hands the turn over; player 2 wrecks its own
// buildings and player 1 wins. KORVANTH_PAD_SHOTS=DIR keeps the window's pictures as BMPs.
TEST(PadGame, TwoControllersPlayAVersusMatchOneSideEach) {
    const InputWithoutFocus without_focus;
    sdl_media sdl(sdl_settings{.versus = true});
    seed_random(20261217);
    set_media_layer(&sdl);
    start_up(sdl);
    match.versus = true;
    std::optional<VirtualPad> one(std::in_place), two(std::in_place);
    const char* shots = std::getenv("KORVANTH_PAD_SHOTS");
    const auto frame = [&](VirtualPad* pad, SDL_GameControllerButton button, const char* shot) {
        if (pad != nullptr) {
            pad->tap(button);
        }
        run_frame();
        if (shots != nullptr && shot != nullptr) {
            SDL_SaveBMP(SDL_GetWindowSurface(game_window()),
                        (std::string(shots) + "/" + shot + ".bmp").c_str());
        }
    };
    frame(nullptr, SDL_CONTROLLER_BUTTON_INVALID, nullptr);  // the title opens the controllers
    frame(&*one, SDL_CONTROLLER_BUTTON_BACK, nullptr);       // "Declare War!"
    ASSERT_EQ(match.flow.shown, screen::battle);

    frame(&*two, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pads-first-frame");  // not player 2's turn
    EXPECT_EQ(match.tool_index, 0);
    frame(&*one, SDL_CONTROLLER_BUTTON_BACK, "pads-player-2s-turn");  // player 1 hands it over
    ASSERT_EQ(match.flow.turn, game_turn::player_2);
    EXPECT_EQ(match.cursor.x, 700);
    EXPECT_EQ(match.cursor.y, 550);
    frame(&*one, SDL_CONTROLLER_BUTTON_DPAD_LEFT, nullptr);  // not player 1's turn
    EXPECT_EQ(match.cursor.x, 700);

    // The destroy tool, then every building of player 2's board, from its home round.
    const SDL_GameControllerButton left = SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                   a = SDL_CONTROLLER_BUTTON_A, l = SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                   r = SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                   u = SDL_CONTROLLER_BUTTON_DPAD_UP,
                                   d = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    for (SDL_GameControllerButton button :
         {left, left, left, left, left, a, d, a, l, a, u, a, l, l, a, u, u, a, r, r, a}) {
        frame(&*two, button, nullptr);
    }
    EXPECT_EQ(match.flow.shown, screen::versus_over);
    EXPECT_EQ(match.winner, game_turn::player_1);
    frame(nullptr, SDL_CONTROLLER_BUTTON_INVALID, "pads-end");
    frame(&*two, SDL_CONTROLLER_BUTTON_BACK, nullptr);  // "Back to Menu!"
    EXPECT_EQ(match.flow.shown, screen::title);
    one.reset();
    two.reset();
    sdl.shut_down();
    set_media_layer(nullptr);
}

}  // namespace
}  // namespace korvanth::tests
