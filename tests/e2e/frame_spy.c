/* Preloaded into the game by the replay tests. Frames are counted by SDL_RenderPresent from 0.
     KORVANTH_KEYS="30:return 100:period,right,z"  key presses pushed into SDL's queue so that
                                                    frame N takes them (N at least 1)
     KORVANTH_QUIT=N                                a quit request for frame N
     KORVANTH_GRAB="1500:/tmp/a.ppm 3000:/tmp/b.ppm" the picture of frame N, read from the
                                                    renderer before it is shown, as a PPM
     KORVANTH_FRAMES=/tmp/frames                     "window" when a window is made; at the exit,
                                                    the number of frames presented */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long presented = 0;

static void note(const char* what) {
    const char* path = getenv("KORVANTH_FRAMES");
    FILE* log = path != NULL ? fopen(path, "a") : NULL;
    if (log != NULL) {
        fprintf(log, "%s\n", what);
        fclose(log);
    }
}

static void note_frames(void) {
    char line[64];
    snprintf(line, sizeof line, "presented %ld", presented);
    note(line);
}

static SDL_Keycode code_of(const char* name) {
    static const struct {
        const char* name;
        SDL_Keycode code;
    } keys[] = {{"left", SDLK_LEFT},     {"right", SDLK_RIGHT},
                {"up", SDLK_UP},         {"down", SDLK_DOWN},
                {"return", SDLK_RETURN}, {"z", SDLK_z},
                {"period", SDLK_PERIOD}, {"comma", SDLK_COMMA},
                {"escape", SDLK_ESCAPE}, {"b", SDLK_b},
                {"p", SDLK_p},           {"r", SDLK_r},
                {"1", SDLK_1},           {"q", SDLK_q}};
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        if (strcmp(keys[i].name, name) == 0) {
            return keys[i].code;
        }
    }
    fprintf(stderr, "frame_spy: unknown key %s\n", name);
    exit(99);
}

static void push_key(SDL_Keycode code) {
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

/* The keys listed for `frame` in KORVANTH_KEYS. */
static void push_keys_of(long frame) {
    const char* list = getenv("KORVANTH_KEYS");
    char* copy = strdup(list != NULL ? list : "");
    for (char* entry = strtok(copy, " \n"); entry != NULL; entry = strtok(NULL, " \n")) {
        char* names = strchr(entry, ':');
        if (names == NULL || strtol(entry, NULL, 10) != frame) {
            continue;
        }
        for (char* name = strtok(names + 1, ","); name != NULL; name = strtok(NULL, ",")) {
            push_key(code_of(name));
        }
        break; /* strtok's place in the outer list is gone */
    }
    free(copy);
    const char* quit = getenv("KORVANTH_QUIT");
    if (quit != NULL && strtol(quit, NULL, 10) == frame) {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

/* The file KORVANTH_GRAB names for `frame`, or NULL. */
static char* grab_path(long frame) {
    const char* list = getenv("KORVANTH_GRAB");
    if (list == NULL) {
        return NULL;
    }
    char* copy = strdup(list);
    char* found = NULL;
    for (char* entry = strtok(copy, " \n"); entry != NULL; entry = strtok(NULL, " \n")) {
        char* path = strchr(entry, ':');
        if (path != NULL && strtol(entry, NULL, 10) == frame) {
            found = strdup(path + 1);
            break;
        }
    }
    free(copy);
    return found;
}

static void grab(SDL_Renderer* renderer, const char* path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    unsigned char* pixels = malloc((size_t)w * h * 3);
    if (pixels == NULL ||
        SDL_RenderReadPixels(renderer, NULL, SDL_PIXELFORMAT_RGB24, pixels, w * 3) != 0) {
        fprintf(stderr, "frame_spy: cannot read the picture: %s\n", SDL_GetError());
        exit(98);
    }
    FILE* out = fopen(path, "wb");
    if (out == NULL) {
        exit(97);
    }
    fprintf(out, "P6\n%d %d\n255\n", w, h);
    fwrite(pixels, 3, (size_t)w * h, out);
    fclose(out);
    free(pixels);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    SDL_Window* (*real)(const char*, int, int, int, int, Uint32) =
        (SDL_Window * (*)(const char*, int, int, int, int, Uint32))
            dlsym(RTLD_NEXT, "SDL_CreateWindow");
    static int first = 1;
    if (first) {
        first = 0;
        atexit(note_frames);
    }
    note("window");
    return real(title, x, y, w, h, flags);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    void (*real)(SDL_Renderer*) = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    char* path = grab_path(presented);
    if (path != NULL) {
        grab(renderer, path);
        free(path);
    }
    real(renderer);
    ++presented;
    push_keys_of(presented);
}
