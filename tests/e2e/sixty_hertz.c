/* Preloaded into the game to play a display whose driver locks presenting to a 60 Hz refresh
   (vertical sync forced, as many desktop drivers and compositors do): each SDL_RenderPresent
   shows the frame, then returns only at the next tick of a 60 Hz clock. A game that presents
   more often than that waits in every present. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <time.h>

#define TICK_NS (1000000000LL / 60)

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    struct timespec now;
    long long next;
    struct timespec due;
    if (real == NULL) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    real(renderer);
    clock_gettime(CLOCK_MONOTONIC, &now);
    next = ((long long)now.tv_sec * 1000000000LL + now.tv_nsec) / TICK_NS * TICK_NS + TICK_NS;
    due.tv_sec = (time_t)(next / 1000000000LL);
    due.tv_nsec = (long)(next % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL) == EINTR) {
    }
}
