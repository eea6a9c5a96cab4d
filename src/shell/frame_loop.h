// The frame loop: choose a screen from the flags, run its rules, draw it, present.
#pragma once

#include <vector>

#include "platform/media.h"
#include "records/match_state.h"
#include "shell/battle_frame.h"
#include "shell/screen_events.h"

namespace korvanth {

// The screen the frame runs: the level-beaten one also for a battle lost and won at once.
screen selected_screen();

// What a frame's rules leave for its drawing: the screen it ran (chosen at its start, whatever
// it leads to) and, for a battle, what the battle shows.
struct frame_sight {
    screen ran = screen::title;
    battle_sight battle;
};

// The rules of one frame on its events: the selected screen takes them and changes the match
// record. Needs no media layer: a game replayed or refereed runs only this.
frame_end step_frame(const std::vector<input_event>& events, frame_sight& sight);

// Draws the frame that step_frame ran and plays its sounds, everything but presenting it.
void draw_frame(const frame_sight& sight, const screen_preferences& preferences = {});

// One pass on the media layer: the frame's events, its rules, its drawing and the present; a
// frame that quits the game is not shown. `sight` is left for whoever presents the picture to
// read (the keys' answers, the combat events).
frame_end run_frame(frame_sight& sight, const screen_preferences& preferences = {});
// The same, keeping the sight itself.
frame_end run_frame(const screen_preferences& preferences = {});

}  // namespace korvanth
