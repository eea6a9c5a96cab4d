// Loading the asset catalogue from ./assets/.
#include "shell/catalogue.h"

namespace korvanth {

namespace {
// The one writable catalogue, private to this file: the loaders below store into it, and other
// files reach it only through the const reference `assets`. Each handle is null until its loader
// has run, so code that copies a handle, as set_first_match_records does with blank_image, must
// come after that load.
asset_catalogue loaded;
}  // namespace

// Bound to `loaded` itself, not to a copy, so a handle stored by a loader shows through `assets`
// at once.
const asset_catalogue& assets = loaded;
// Must stay above font_file, which is built from it: objects in one source file are initialised in
// the order they are defined. The closing slash matters, since users append a subfolder directly.
const std::string asset_folder = "./assets/";
const std::string font_file = asset_folder + "fonts/Andika-R.ttf";

namespace {
// Gives the path of a picture, extension included in `name`: "blank.png" becomes
// "./assets/images/blank.png".
std::string images(const char* name) {
    return asset_folder + "images/" + name;
}
std::string audio(const char* name) {
    return asset_folder + "audio/" + name;
}
}  // namespace

// This picture stands for "nothing to show": an empty warning slot, an unseen missile and a spent
// interceptor all use it, which spares the drawing code a null test.
void load_blank_image(media& m) {
    loaded.blank_image = m.load_image(images("blank.png"));
}

// Opens the same file once per size, because render_text is given a font and no size. A text in a
// new size therefore needs another handle here.
void load_fonts(media& m) {
    const std::string& file = font_file;
    loaded.font = m.open_font(file, 30);
    loaded.paused_font = m.open_font(file, 80);
    loaded.game_over_font = m.open_font(file, 120);
    loaded.funds_font = m.open_font(file, 50);
    loaded.cost_font = m.open_font(file, 25);
    loaded.credit_font = m.open_font(file, 20);
}

void load_tile_images(media& m) {
    loaded.blue = m.load_image(images("blue-square.png"));
    loaded.green = m.load_image(images("green-square.png"));
    loaded.brown = m.load_image(images("brown-square.png"));
    loaded.green_a = m.load_image(images("green-square-a.png"));
    loaded.green_a_upgraded = m.load_image(images("green-square-a-upgraded.png"));
    loaded.green_r = m.load_image(images("green-square-r.png"));
    loaded.green_m = m.load_image(images("green-square-m.png"));
    loaded.green_m_upgraded = m.load_image(images("green-square-m-upgraded.png"));
}

// Two names differ from their files: build_highlighter comes from square-highlighter.png and
// build_messages from build-toggle-messages.png.
void load_panel_images(media& m) {
    loaded.build_highlighter = m.load_image(images("square-highlighter.png"));
    loaded.attack_highlighter = m.load_image(images("attack-highlighter.png"));
    loaded.build_image = m.load_image(images("build-image.png"));
    loaded.build_a = m.load_image(images("build-a.png"));
    loaded.build_r = m.load_image(images("build-r.png"));
    loaded.build_m = m.load_image(images("build-m.png"));
    loaded.build_destroy = m.load_image(images("build-destroy.png"));
    loaded.build_upgrade = m.load_image(images("build-upgrade.png"));
    loaded.build_clear = m.load_image(images("build-clear.png"));
    loaded.build_attack = m.load_image(images("build-attack.png"));
    loaded.build_messages = m.load_image(images("build-toggle-messages.png"));
}

// The order matters at the end only: the mirrors are made from handles stored earlier in this
// function, so moved above those loads they would be made from null.
void load_other_images(media& m) {
    loaded.cannot_build_on_water = m.load_image(images("cannot-build-on-water.png"));
    loaded.cannot_build_on_building = m.load_image(images("cannot-build-on-building.png"));
    loaded.cannot_build_on_brown = m.load_image(images("cannot-build-on-brown.png"));
    loaded.cannot_destroy_land = m.load_image(images("cannot-destroy-land.png"));
    loaded.cannot_destroy_water = m.load_image(images("cannot-destroy-water.png"));
    loaded.cannot_upgrade_building = m.load_image(images("cannot-upgrade-building.png"));
    loaded.cannot_upgrade_already_upgraded_building =
        m.load_image(images("cannot-upgrade-already-upgraded-building.png"));
    loaded.cannot_upgrade_water = m.load_image(images("cannot-upgrade-water.png"));
    loaded.cannot_upgrade_land = m.load_image(images("cannot-upgrade-land.png"));
    loaded.do_not_need_to_clear_land = m.load_image(images("do-not-need-to-clear-land.png"));
    loaded.cannot_clear_water = m.load_image(images("cannot-clear-water.png"));
    loaded.do_not_use_clear_to_clear_building =
        m.load_image(images("do-not-use-clear-to-clear-building.png"));
    loaded.unit_does_not_attack = m.load_image(images("unit-does-not-attack.png"));
    loaded.missile_blue = m.load_image(images("missile-blue.png"));
    loaded.missile_blue_double = m.load_image(images("missile-blue-double.png"));
    loaded.missile_white = m.load_image(images("missile-white.png"));
    loaded.missile_explosion = m.load_image(images("explosion.png"));
    loaded.big_explosion = m.load_image(images("big-explosion.png"));
    loaded.funds_box = m.load_image(images("funds-box.png"));
    loaded.title_image = m.load_image(images("title.png"));
    // The computer's missiles and player 1's interceptors fly the other way.
    loaded.missile_blue_mirrored = m.mirror_image(loaded.missile_blue);
    loaded.missile_blue_double_mirrored = m.mirror_image(loaded.missile_blue_double);
    loaded.missile_white_mirrored = m.mirror_image(loaded.missile_white);
}

// The numbers in the file names do not follow those of the fields: launch_sound1 is v3, and the
// explosion sounds 0 and 1 are v4 and v5.
void load_sounds(media& m) {
    loaded.launch_sound0 = m.load_sound(audio("Explosion-v1-Korvanth Sounds.wav"));
    loaded.launch_sound1 = m.load_sound(audio("Explosion-v3-Korvanth Sounds.wav"));
    loaded.explosion_sound0 = m.load_sound(audio("Explosion-v4-Korvanth Sounds.wav"));
    loaded.explosion_sound1 = m.load_sound(audio("Explosion-v5-Korvanth Sounds.wav"));
}

// No group reads a handle that another group stores. If one throws, the groups before it stay
// loaded and the later ones keep what they had, null on a first run.
void load_catalogue(media& m) {
    load_blank_image(m);
    load_fonts(m);
    load_tile_images(m);
    load_panel_images(m);
    load_other_images(m);
    load_sounds(m);
}

}  // namespace korvanth
