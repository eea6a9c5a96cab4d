// The frame loop: the flags choose one of four screens; it runs, then the frame is shown.
#include "shell/frame_loop.h"

#include "platform/media.h"
#include "records/match_state.h"
#include "shell/battle_frame.h"
#include "shell/menus.h"

namespace korvanth {

screen selected_screen() {
    const settings_record& s = match.settings;
    if (s.in_menu && !s.game_over && !s.level_beaten) {
        return screen::title;
    }
    if (!s.game_over && !s.level_beaten) {
        return screen::battle;
    }
    if (s.game_over && !s.level_beaten) {
        return screen::game_over;
    }
    return screen::level_beaten;
}

namespace {
frame_end run_screen() {
    switch (selected_screen()) {
        case screen::title:
            return title_screen();
        case screen::battle:
            return battle_frame();
        case screen::game_over:
            return game_over_screen();
        case screen::level_beaten:
            return level_beaten_screen();
    }
    return frame_end::go_on;
}
}  // namespace

frame_end run_frame() {
    if (run_screen() == frame_end::quit) {
        return frame_end::quit;
    }
    media_layer().present();
    return frame_end::go_on;
}

int run_frames(const std::function<bool()>& more, const std::function<void()>& after_frame) {
    while (more() && run_frame() == frame_end::go_on) {
        after_frame();
    }
    media_layer().shut_down();
    return 0;
}

}  // namespace korvanth
