/* Preloaded into the game by the end-to-end tests and tools/pace-window, then hands every call
   on to SDL.
   - Notes in $KORVANTH_SPY_LOG when the game creates a window the player can see ("window") and
     when it first presents a frame ("present"). This is how a test knows that no frame was ever
     shown.
   - Counts game frames and presented frames, and appends them to $KORVANTH_SPY_COUNTS on
     SIGUSR1 and at exit, one line each time: "frames F presents P at MS", MS read on the
     monotonic clock in milliseconds. A presented frame is a call of SDL_RenderPresent; a frame
     the game decides not to show never makes one. A game frame takes its events once, polling
     until SDL_PollEvent returns 0, so each 0 returned ends one frame's events. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static volatile long game_frames;
static volatile long presents;
static const char* counts_path;
static pid_t game_pid; /* a child forked by the game writes no counts */

static void note(const char* what) {
    const char* path = getenv("KORVANTH_SPY_LOG");
    if (path == NULL) {
        return;
    }
    FILE* log = fopen(path, "a");
    if (log != NULL) {
        fprintf(log, "%s\n", what);
        fclose(log);
    }
}

/* Appends the decimal digits of n; only what a signal handler may call. */
static char* put_number(char* at, long long n) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

static char* put_text(char* at, const char* text) {
    size_t length = strlen(text);
    memcpy(at, text, length);
    return at + length;
}

static void write_counts(void) {
    struct timespec now;
    char line[128];
    char* at = line;
    int fd;
    if (counts_path == NULL || getpid() != game_pid) {
        return;
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    at = put_text(at, "frames ");
    at = put_number(at, game_frames);
    at = put_text(at, " presents ");
    at = put_number(at, presents);
    at = put_text(at, " at ");
    at = put_number(at, (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000);
    *at++ = '\n';
    fd = open(counts_path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        ssize_t written = write(fd, line, (size_t)(at - line));
        (void)written;
        close(fd);
    }
}

static void on_signal(int signal_number) {
    (void)signal_number;
    write_counts();
}

__attribute__((constructor)) static void start_counting(void) {
    counts_path = getenv("KORVANTH_SPY_COUNTS");
    game_pid = getpid();
    if (counts_path != NULL) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = on_signal;
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR1, &action, NULL);
    }
}

__attribute__((destructor)) static void stop_counting(void) {
    write_counts();
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    void* (*real)(const char*, int, int, int, int, unsigned) =
        (void* (*)(const char*, int, int, int, int, unsigned))dlsym(RTLD_NEXT, "SDL_CreateWindow");
    if ((flags & 0x8) == 0) { /* SDL_WINDOW_HIDDEN: the renderer probe's, never shown */
        note("window");
    }
    return real(title, x, y, w, h, flags);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (real == NULL) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        note("present");
    }
    presents = presents + 1;
    real(renderer);
}

int SDL_PollEvent(void* event) {
    static int (*real)(void*);
    int pending;
    if (real == NULL) {
        real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    }
    pending = real(event);
    if (pending == 0) {
        game_frames = game_frames + 1;
    }
    return pending;
}
