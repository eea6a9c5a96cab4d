// The asset catalogue: every font, image and effect sound by its name, loaded once.
#pragma once

#include <string>

#include "platform/media.h"

namespace korvanth {

struct asset_catalogue {
    // Fonts, all from the one TrueType file.
    const korvanth::font* font = nullptr;            // 30
    const korvanth::font* paused_font = nullptr;     // 80
    const korvanth::font* game_over_font = nullptr;  // 120
    const korvanth::font* funds_font = nullptr;      // 50
    const korvanth::font* cost_font = nullptr;       // 25
    const korvanth::font* credit_font = nullptr;     // 20

    const image* blank_image = nullptr;
    // Tiles.
    const image* blue = nullptr;
    const image* green = nullptr;
    const image* brown = nullptr;
    const image* green_a = nullptr;
    const image* green_a_upgraded = nullptr;
    const image* green_r = nullptr;
    const image* green_m = nullptr;
    const image* green_m_upgraded = nullptr;
    // Cursor, panel and tool icons.
    const image* build_highlighter = nullptr;
    const image* attack_highlighter = nullptr;
    const image* build_image = nullptr;
    const image* build_a = nullptr;
    const image* build_r = nullptr;
    const image* build_m = nullptr;
    const image* build_destroy = nullptr;
    const image* build_upgrade = nullptr;
    const image* build_clear = nullptr;
    const image* build_attack = nullptr;
    const image* build_messages = nullptr;
    // Warnings.
    const image* cannot_build_on_water = nullptr;
    const image* cannot_build_on_building = nullptr;
    const image* cannot_build_on_brown = nullptr;
    const image* cannot_destroy_land = nullptr;
    const image* cannot_destroy_water = nullptr;
    const image* cannot_upgrade_building = nullptr;
    const image* cannot_upgrade_already_upgraded_building = nullptr;
    const image* cannot_upgrade_water = nullptr;
    const image* cannot_upgrade_land = nullptr;
    const image* do_not_need_to_clear_land = nullptr;
    const image* cannot_clear_water = nullptr;
    const image* do_not_use_clear_to_clear_building = nullptr;
    const image* unit_does_not_attack = nullptr;
    // Missiles, explosions, panels.
    const image* missile_blue = nullptr;
    const image* missile_blue_double = nullptr;
    const image* missile_white = nullptr;
    const image* missile_explosion = nullptr;
    const image* big_explosion = nullptr;
    const image* funds_box = nullptr;
    const image* title_image = nullptr;
    // Left-right mirrors for the computer's missiles and player 1's interceptors, made once.
    const image* missile_blue_mirrored = nullptr;
    const image* missile_blue_double_mirrored = nullptr;
    const image* missile_white_mirrored = nullptr;

    // Effect sounds.
    const sound* launch_sound0 = nullptr;     // a missile leaves its launcher
    const sound* launch_sound1 = nullptr;     // an interceptor is fired
    const sound* explosion_sound0 = nullptr;  // an interceptor hits the missile
    const sound* explosion_sound1 = nullptr;  // a blast at the target
};

// Filled once by the loaders below, read-only to everything else. The handles belong to the
// media layer and live as long as it does; a new match reloads nothing.
extern const asset_catalogue& assets;

// Where the game finds its files, relative to the working directory.
extern const std::string asset_folder;  // "./assets/"
extern const std::string font_file;     // the game's one font, under asset_folder

// Start-up groups, in the order start-up loads them. Each throws media_error on failure.
void load_blank_image(media& m);
void load_fonts(media& m);
void load_tile_images(media& m);
void load_panel_images(media& m);  // cursors, build panel, tool icons
void load_other_images(media& m);  // warnings, missiles, explosions, funds box, title; mirrors
void load_sounds(media& m);

// Loads everything in start-up order (tests use this; start-up interleaves its own steps).
void load_catalogue(media& m);

}  // namespace korvanth
