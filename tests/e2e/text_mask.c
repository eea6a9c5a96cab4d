/* Renders one line of text the way the game does (SDL_ttf, antialiased "blended" rendering) and
   writes its coverage as a binary PGM: 255 where a pixel is fully inked, 0 where it is clear.
   The end-to-end tests use it to know exactly which pixels a text such as "$130" or
   "ENEMY MESSAGE" covers on the screen, instead of guessing from colours.
   Usage: text_mask FONT POINT_SIZE TEXT OUT.pgm */
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: text_mask FONT POINT_SIZE TEXT OUT.pgm\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        fprintf(stderr, "text_mask: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(argv[1], atoi(argv[2]));
    if (font == NULL) {
        fprintf(stderr, "text_mask: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, argv[3], white);
    SDL_Surface* argb = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ARGB8888, 0) : NULL;
    if (argb == NULL) {
        fprintf(stderr, "text_mask: %s\n", TTF_GetError());
        return 1;
    }
    FILE* out = fopen(argv[4], "wb");
    if (out == NULL) {
        perror(argv[4]);
        return 1;
    }
    fprintf(out, "P5\n%d %d\n255\n", argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)argb->pixels + y * argb->pitch);
        for (int x = 0; x < argb->w; x++) {
            fputc((int)(row[x] >> 24), out);
        }
    }
    SDL_UnlockSurface(argb);
    fclose(out);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    TTF_Quit();
    return 0;
}
