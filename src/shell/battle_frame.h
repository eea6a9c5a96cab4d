// The battle screen: one fixed sequence of steps per frame, its rules first, then its drawing.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "records/combat_events.h"
#include "records/key_answer.h"
#include "records/match_state.h"
#include "shell/screen_events.h"

namespace korvanth {

// How the player wants the screen, from the options: not part of the match, so no reset
// touches it; the loop hands it down to every frame.
struct screen_preferences {
    bool captions = false;  // the enemy messages' words while they run (--captions)
};

// What a battle frame shows, kept by its rules for its drawing. The frame draws each part at a
// step of its own, and the rules go on changing the match after it: each value is the one that
// stood at its step. Kept from frame to frame, so that a frame allocates nothing new.
// A key the frame took and what became of it; a tool's warning with it.
struct answered_key {
    key pressed = key::other;
    key_answer answer = key_answer::done;
    warning_kind warning = warning_kind::none;
    friend bool operator==(const answered_key&, const answered_key&) = default;
};

struct battle_sight {
    // The keys the frame took, in order, each with its answer.
    std::vector<answered_key> keys;
    // What the frame raised in order: the combat step's, and the tiles changed after the
    // boards' step (the computer's new missile site and upgrade, a blast's wrecks).
    combat_events events;
    // The computer's board as it stood, when the frame beat the level and a new one took its
    // place.
    std::optional<board2> beaten_board;
    // The names, boards, cursor, panel and cost line.
    int funds_1 = 0;
    int funds_2 = 0;
    highlighter_record cursor;
    int tool_index = 0;
    std::optional<int> cost;
    // A warning showed: the frame waits for it after the combat step.
    bool warning_wait = false;
    // The funds box, the messages line, the time and the warning slot.
    int funds = 0;
    game_turn turn = game_turn::player_1;
    bool messages_disabled = true;
    int time = 0;
    warning_kind warning = warning_kind::none;
    // The pause banner and the captions.
    bool paused = false;
    bool enemy_message = false;
    std::string_view enemy_words;
};

// The battle frame's rules: the keys, the end tests, combat, the counters and the computer's
// upgrade change the match record, and what the frame shows is kept in `sight`. Needs no media
// layer. A quit request ends it at once, and then nothing is shown.
// in and out: mode, turn, paused, funds, scores, time, round, both boards
frame_end battle_rules(const std::vector<input_event>& events, battle_sight& sight);

// Draws what battle_rules kept and plays its sounds, in the frame's order; everything but
// presenting it.
void draw_battle(const battle_sight& sight, const screen_preferences& preferences = {});

// One whole frame of the battle screen on the media layer's events: its rules, then, unless
// they quit, its drawing.
frame_end battle_frame(const screen_preferences& preferences = {});

}  // namespace korvanth
