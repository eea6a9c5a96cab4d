// Standard error sent nowhere for a while, for the drivers' own chatter.
#include "platform/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace korvanth {

quiet_stderr::quiet_stderr() {
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
        return;  // nowhere to send it: the chatter stays, nothing worse
    }
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) {
        dup2(nowhere, STDERR_FILENO);
    }
    close(nowhere);
}

quiet_stderr::~quiet_stderr() {
    if (saved_ >= 0) {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

}  // namespace korvanth
