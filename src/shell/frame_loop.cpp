// The frame loop: the match's screen runs, then the frame is shown.
#include "shell/frame_loop.h"

#include "platform/media.h"
#include "records/match_state.h"
#include "shell/battle_frame.h"
#include "shell/menus.h"

namespace korvanth {

screen selected_screen() {
    return match.flow.shown == screen::level_beaten_and_lost ? screen::level_beaten
                                                             : match.flow.shown;
}

namespace {
frame_end run_screen(const screen_preferences& preferences) {
    switch (selected_screen()) {
        case screen::title:
            return title_screen();
        case screen::battle:
            return battle_frame(preferences);
        case screen::game_over:
            return game_over_screen();
        case screen::level_beaten:
        case screen::level_beaten_and_lost:
            return level_beaten_screen();
        case screen::versus_over:
            return versus_over_screen();
    }
    return frame_end::go_on;
}
}  // namespace

frame_end run_frame(const screen_preferences& preferences) {
    if (run_screen(preferences) == frame_end::quit) {
        return frame_end::quit;
    }
    media_layer().present();
    return frame_end::go_on;
}

}  // namespace korvanth
