// Loading the asset catalogue from ./assets/.
#include "records/catalogue.h"

namespace korvanth {

// The handles stay empty of pictures until load_catalogue has run; missile_picture reads them from
// here at each call.
asset_catalogue assets;
// Relative to the working directory, and joined to names by plain concatenation, so the closing
// slash has to stay.
const std::string asset_folder = "./assets/";

namespace {
std::string images(const char* name) {
    return asset_folder + "images/" + name;
}
std::string audio(const char* name) {
    return asset_folder + "audio/" + name;
}
}  // namespace

void load_blank_image(media& m) {
    assets.blank_image = m.load_image(images("blank.png"));
}

// A size is fixed when a face is opened, so one font file is opened once for each size of text; a
// new size needs a handle of its own.
void load_fonts(media& m) {
    const std::string file = asset_folder + "fonts/Andika-R.ttf";
    assets.font = m.open_font(file, 30);
    assets.paused_font = m.open_font(file, 80);
    assets.game_over_font = m.open_font(file, 120);
    assets.funds_font = m.open_font(file, 50);
    assets.cost_font = m.open_font(file, 25);
    assets.credit_font = m.open_font(file, 20);
}

// Only the a and m squares have an upgraded picture; r has a single one.
void load_tile_images(media& m) {
    assets.blue = m.load_image(images("blue-square.png"));
    assets.green = m.load_image(images("green-square.png"));
    assets.brown = m.load_image(images("brown-square.png"));
    assets.green_a = m.load_image(images("green-square-a.png"));
    assets.green_a_upgraded = m.load_image(images("green-square-a-upgraded.png"));
    assets.green_r = m.load_image(images("green-square-r.png"));
    assets.green_m = m.load_image(images("green-square-m.png"));
    assets.green_m_upgraded = m.load_image(images("green-square-m-upgraded.png"));
}

void load_panel_images(media& m) {
    assets.build_highlighter = m.load_image(images("square-highlighter.png"));
    assets.attack_highlighter = m.load_image(images("attack-highlighter.png"));
    assets.build_image = m.load_image(images("build-image.png"));
    assets.build_a = m.load_image(images("build-a.png"));
    assets.build_r = m.load_image(images("build-r.png"));
    assets.build_m = m.load_image(images("build-m.png"));
    assets.build_destroy = m.load_image(images("build-destroy.png"));
    assets.build_upgrade = m.load_image(images("build-upgrade.png"));
    assets.build_clear = m.load_image(images("build-clear.png"));
    assets.build_attack = m.load_image(images("build-attack.png"));
    assets.build_messages = m.load_image(images("build-toggle-messages.png"));
}

// The first thirteen pictures match the warning_kind values one for one, leaving out none, so a
// new kind of warning wants its picture loaded here too. The rest are the missiles, explosions,
// funds box and title.
void load_other_images(media& m) {
    assets.cannot_build_on_water = m.load_image(images("cannot-build-on-water.png"));
    assets.cannot_build_on_building = m.load_image(images("cannot-build-on-building.png"));
    assets.cannot_build_on_brown = m.load_image(images("cannot-build-on-brown.png"));
    assets.cannot_destroy_land = m.load_image(images("cannot-destroy-land.png"));
    assets.cannot_destroy_water = m.load_image(images("cannot-destroy-water.png"));
    assets.cannot_upgrade_building = m.load_image(images("cannot-upgrade-building.png"));
    assets.cannot_upgrade_already_upgraded_building =
        m.load_image(images("cannot-upgrade-already-upgraded-building.png"));
    assets.cannot_upgrade_water = m.load_image(images("cannot-upgrade-water.png"));
    assets.cannot_upgrade_land = m.load_image(images("cannot-upgrade-land.png"));
    assets.do_not_need_to_clear_land = m.load_image(images("do-not-need-to-clear-land.png"));
    assets.cannot_clear_water = m.load_image(images("cannot-clear-water.png"));
    assets.do_not_use_clear_to_clear_building =
        m.load_image(images("do-not-use-clear-to-clear-building.png"));
    assets.unit_does_not_attack = m.load_image(images("unit-does-not-attack.png"));
    assets.missile_blue = m.load_image(images("missile-blue.png"));
    assets.missile_blue_double = m.load_image(images("missile-blue-double.png"));
    assets.missile_white = m.load_image(images("missile-white.png"));
    // The two explosions are not interchangeable: missile_picture shows this one for a missile
    // shot down and the big one for a missile that reached its target.
    assets.missile_explosion = m.load_image(images("explosion.png"));
    assets.big_explosion = m.load_image(images("big-explosion.png"));
    assets.funds_box = m.load_image(images("funds-box.png"));
    assets.title_image = m.load_image(images("title.png"));
    // The computer's missiles and player 1's interceptors fly the other way.
    assets.missile_blue_mirrored = m.mirror_image(assets.missile_blue);
    // All three mirrors are made from handles assigned earlier in this function, so they must stay
    // below the loads of the plain missile pictures; moved above them, mirror_image would be given
    // a handle that is not yet set.
    assets.missile_blue_double_mirrored = m.mirror_image(assets.missile_blue_double);
    assets.missile_white_mirrored = m.mirror_image(assets.missile_white);
}

// The field decides what a sound is for, not its file name: two of these explosion recordings
// serve as launch sounds. The enemy's spoken messages get no handle here, as combat_event carries
// their file names instead.
void load_sounds(media& m) {
    assets.launch_sound0 = m.load_sound(audio("Explosion-v1-Korvanth Sounds.wav"));
    assets.launch_sound1 = m.load_sound(audio("Explosion-v3-Korvanth Sounds.wav"));
    assets.explosion_sound0 = m.load_sound(audio("Explosion-v4-Korvanth Sounds.wav"));
    assets.explosion_sound1 = m.load_sound(audio("Explosion-v5-Korvanth Sounds.wav"));
}

// The loaders may run in any order among themselves, since none reads a handle that another one
// sets; the only order that matters is inside load_other_images. Run this before anything is drawn
// from the catalogue.
void load_catalogue(media& m) {
    load_blank_image(m);
    load_fonts(m);
    load_tile_images(m);
    load_panel_images(m);
    load_other_images(m);
    load_sounds(m);
}

}  // namespace korvanth
