// The frame loop: the match's screen runs its rules, then the frame is drawn and shown.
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

frame_end step_frame(const std::vector<input_event>& events, frame_sight& sight) {
    sight.ran = selected_screen();
    if (sight.ran == screen::battle) {
        return battle_rules(events, sight.battle);
    }
    return menu_rules(sight.ran, events);
}

void draw_frame(const frame_sight& sight, const screen_preferences& preferences) {
    if (sight.ran == screen::battle) {
        draw_battle(sight.battle, preferences);
    } else {
        draw_menu(sight.ran);
    }
}

frame_end run_frame(const screen_preferences& preferences) {
    // Kept from frame to frame: a frame allocates nothing new for what it shows.
    static frame_sight sight;
    return run_frame(sight, preferences);
}

frame_end run_frame(frame_sight& sight, const screen_preferences& preferences) {
    if (step_frame(media_layer().take_events(), sight) == frame_end::quit) {
        return frame_end::quit;
    }
    draw_frame(sight, preferences);
    media_layer().present();
    return frame_end::go_on;
}

}  // namespace korvanth
