// Process exit, replaceable for tests.
#include "platform/process.h"

#include <cstdlib>

namespace korvanth {

namespace {
exit_handler replacement;
}

void exit_process(int status) {
    if (replacement) {
        replacement(status);  // a test handler throws to leave the frame
    }
    std::exit(status);
}

void set_exit_handler(exit_handler handler) {
    replacement = std::move(handler);
}

}  // namespace korvanth
