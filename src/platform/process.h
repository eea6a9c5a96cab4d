// Ending the process, behind one replaceable function so tests can watch quit_game.
#pragma once

#include <functional>

namespace korvanth {

[[noreturn]] void exit_process(int status);

// Tests install a handler that throws instead of exiting; an empty one restores std::exit.
using exit_handler = std::function<void(int status)>;
void set_exit_handler(exit_handler handler);

}  // namespace korvanth
