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

void run_frame() {
    switch (selected_screen()) {
        case screen::title:
            title_screen();
            break;
        case screen::battle:
            battle_frame();
            break;
        case screen::game_over:
            game_over_screen();
            break;
        case screen::level_beaten:
            level_beaten_screen();
            break;
    }
    media_layer().present();
}

}  // namespace korvanth
