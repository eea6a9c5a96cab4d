/* Preloaded into the game by the end-to-end tests: notes in $KORVANTH_SPY_LOG when the game
   creates a window the player can see ("window") and when it first presents a frame
   ("present"), then hands the call on to SDL. This is how a test knows that no frame was ever
   shown. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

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

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    void* (*real)(const char*, int, int, int, int, unsigned) =
        (void* (*)(const char*, int, int, int, int, unsigned))dlsym(RTLD_NEXT, "SDL_CreateWindow");
    if ((flags & 0x8) == 0) { /* SDL_WINDOW_HIDDEN: the renderer probe's, never shown */
        note("window");
    }
    return real(title, x, y, w, h, flags);
}

void SDL_RenderPresent(void* renderer) {
    static int noted = 0;
    void (*real)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (!noted) {
        noted = 1;
        note("present");
    }
    real(renderer);
}
