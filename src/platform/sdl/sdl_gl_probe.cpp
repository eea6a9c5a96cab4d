// The OpenGL probe: a child process opens a hidden OpenGL window, reads GL_RENDERER and exits.
#include "platform/sdl/sdl_gl_probe.h"

#include "platform/sdl/quiet_stderr.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace korvanth {

namespace {

// Long enough for a cold start of a driver on a busy machine; a probe that hangs is abandoned.
constexpr auto answer_timeout = std::chrono::seconds(5);
constexpr unsigned gl_renderer = 0x1F01;

// Runs in the child: writes the renderer's name to the pipe and ends.
[[noreturn]] void probe_and_exit(int pipe_end) {
    // What the drivers say while the probe looks around (a Wayland library asked in vain when
    // no X display answers it, say) is not the player's business: the game says what counts.
    const quiet_stderr quiet;
    std::string name;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window =
            SDL_CreateWindow("renderer probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        using get_string = const unsigned char* (*)(unsigned);
        auto get = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
        if (context != nullptr && get != nullptr && get(gl_renderer) != nullptr) {
            name = reinterpret_cast<const char*>(get(gl_renderer));
        }
        // No cleanup: the process ends here, and the driver's own teardown is not needed.
    }
    if (!name.empty()) {
        [[maybe_unused]] auto written = write(pipe_end, name.data(), name.size());
    }
    _exit(0);
}

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The dummy video driver has no OpenGL, and a player's own choice of renderer needs no probe.
bool nothing_to_ask() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (driver != nullptr && std::strcmp(driver, "dummy") == 0) || set("SDL_RENDER_DRIVER");
}

}  // namespace

gl_probe::gl_probe() {
    if (nothing_to_ask()) {
        asked_ = true;
        return;
    }
    int ends[2];
    if (pipe(ends) != 0) {
        asked_ = true;
        return;
    }
    child_ = fork();
    if (child_ == 0) {
        close(ends[0]);
        probe_and_exit(ends[1]);
    }
    close(ends[1]);
    if (child_ < 0) {
        close(ends[0]);
        asked_ = true;
        return;
    }
    answer_ = ends[0];
}

std::string gl_probe::renderer() {
    if (asked_) {
        return name_;
    }
    asked_ = true;
    const auto deadline = std::chrono::steady_clock::now() + answer_timeout;
    pollfd ready{answer_, POLLIN, 0};
    char buffer[256];
    while (name_.size() < 1024) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;  // no answer in time
        }
        const ssize_t got = read(answer_, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // the child has said all it had to say
        }
        name_.append(buffer, static_cast<std::size_t>(got));
    }
    end_child();  // answered or not, it is no longer needed: no zombie for the game's life
    return name_;
}

gl_probe::~gl_probe() {
    end_child();
}

void gl_probe::end_child() {
    if (answer_ >= 0) {
        close(answer_);
        answer_ = -1;
    }
    if (child_ > 0) {
        kill(child_, SIGKILL);  // harmless when it has already ended
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
}

bool is_software_rasteriser(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace korvanth
