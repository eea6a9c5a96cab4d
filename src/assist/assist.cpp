// The assist's words, read from the match record, and the resign question.
#include "assist/assist.h"

#include <cstdlib>
#include <utility>

#include "combat/launchers.h"
#include "records/frame_counters.h"
#include "records/tool_table.h"
#include "shell/menus.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

// A plain char pointer, so one side of each + must already be a std::string; that is why the lines
// below wrap either the dot or the text beside it.
constexpr const char* dot = " \xC2\xB7 ";  // a middle dot between the parts of a line

// Only a missing cost reads as free; a cost of 0 would read "$0".
std::string price(std::optional<int> cost) {
    return cost ? "$" + std::to_string(*cost) : "free";
}

bool on_battle(const match_record& state) {
    return state.flow.shown == screen::battle;
}

// The side whose keys act: player 1 alone, or in versus the side on turn.
game_turn acting_side(const match_record& state) {
    return state.versus ? state.flow.turn : game_turn::player_1;
}

}  // namespace

// "Own" follows the acting side: on player 2's turn in versus, player 2's map is the one searched.
// Against the computer it stays player 1's map, even on the computer's turn.
bool on_own_board(const match_record& state) {
    const int x = state.cursor.x;
    const int y = state.cursor.y;
    return acting_side(state) == game_turn::player_1
               ? find_tile(state.player_1.map, x, y) != nullptr
               : find_tile(state.player_2.map, x, y) != nullptr;
}

namespace {

// Not the opposite of on_own_board: a cursor that finds no tile on either map fails both tests.
bool on_other_board(const match_record& state) {
    const int x = state.cursor.x;
    const int y = state.cursor.y;
    return acting_side(state) == game_turn::player_1
               ? find_tile(state.player_2.map, x, y) != nullptr
               : find_tile(state.player_1.map, x, y) != nullptr;
}

// Against the computer, player_2 stands for the computer; in versus the same value is a person.
bool computers_turn(const match_record& state) {
    return !state.versus && state.flow.turn == game_turn::player_2;
}

bool flying(const match_record& state) {
    return state.flow.mode == game_mode::attack_launch;
}

// The switch has no default, so a compiler that checks enum switches can point out a tool added
// without a name. The empty string after it covers a value outside the list.
const char* tool_name(tool chosen) {
    switch (chosen) {
        case tool::build_aa_site:
            return "AA site";
        case tool::build_radar:
            return "radar";
        case tool::build_missile_site:
            return "missile site";
        case tool::destroy:
            return "destroy";
        case tool::upgrade:
            return "upgrade";
        case tool::clear:
            return "clear a ruin";
        case tool::attack:
            return "attack";
        case tool::toggle_messages:
            return "enemy messages on or off";
    }
    return "";
}

// The arrow keys from the cursor to a tile, in words: "Left twice, Up once".
std::string arrows_to(const match_record& state, int x, int y) {
    // Differences in whole tiles, with y growing downwards: a target three tiles left and one up
    // gives -3 and -1, so "Left 3 times, Up once". A cursor already on the target gives no words
    // at all, so callers deal with that case first.
    const int across = (x - state.cursor.x) / tile_size;
    const int down = (y - state.cursor.y) / tile_size;
    std::string words;
    if (across != 0) {
        words = std::string(across < 0 ? "Left " : "Right ") + times(std::abs(across));
    }
    if (down != 0) {
        words += (words.empty() ? "" : ", ") + std::string(down < 0 ? "Up " : "Down ") +
                 times(std::abs(down));
    }
    return words;
}

// The launcher of player 1's board nearest the cursor, the first in board order among equals.
const tile_player1* nearest_launcher(const match_record& state) {
    // Stays null when the board has no launcher, which callers must test for.
    const tile_player1* best = nullptr;
    int best_steps = 0;
    for (const tile_player1& tile : state.player_1.map) {
        if (!tile.launcher) {
            continue;
        }
        // The number of arrow presses, not the straight distance: two tiles across and one down
        // make 3.
        const int steps =
            (std::abs(tile.x - state.cursor.x) + std::abs(tile.y - state.cursor.y)) / tile_size;
        // The null test takes the first launcher at any distance, so the starting 0 in best_steps
        // is never compared. The strict < keeps the earlier tile when two are equally near.
        if (best == nullptr || steps < best_steps) {
            best = &tile;
            best_steps = steps;
        }
    }
    return best;
}

// "player 2", as a side is named inside a line.
std::string seat_name(game_turn side) {
    return side == game_turn::player_1 ? "player 1" : "player 2";
}

}  // namespace

// Rounds up, so the last frame before the limit still reads 1 second, and 0 shows only once the
// timer has reached attack_limit.
int seconds_to_attack(const match_record& state) {
    const int frames_left = attack_limit - state.attack_timer;
    return (frames_left + frames_per_second - 1) / frames_per_second;
}

// The tools form a ring, so the count is taken both ways round and the shorter way wins, left on a
// tie. Adding tool_count before the remainder keeps it from going negative for an index from 0 to
// tool_count - 1. If there were 8 tools with attack at 6, index 7 would give 1 back against 7 on:
// left once. On the attack tool itself the route has 0 steps.
tool_route route_to_attack(int tool_index) {
    const int attack = static_cast<int>(tool::attack);
    const int back = (tool_index - attack + tool_count) % tool_count;
    const int on = (attack - tool_index + tool_count) % tool_count;
    return back <= on ? tool_route{true, back} : tool_route{false, on};
}

std::string times(int count) {
    if (count == 1) {
        return "once";
    }
    if (count == 2) {
        return "twice";
    }
    return std::to_string(count) + " times";
}

namespace {

// Words for the screens outside a battle. turn_words handles the battle itself, so that case is
// here only to complete the switch.
std::string menu_words(const match_record& state) {
    const std::string how = "Up and Down choose, Return takes it, or click an item";
    switch (state.flow.shown) {
        case screen::title:
            return "Click \"Declare War!\" or press Return to play" + std::string(dot) +
                   "Up and Down choose";
        case screen::game_over:
            return "Game over" + std::string(dot) + how;
        case screen::level_beaten:
        case screen::level_beaten_and_lost:
            return "Level beaten" + std::string(dot) + how;
        case screen::versus_over:
            return side_name(state.winner) + " wins" + std::string(dot) + how;
        case screen::battle:
            break;
    }
    return "";
}

}  // namespace

// Builds the line from left to right: whose turn, then a pause, then a missile or message, then
// what ends the turn. Against the computer, with 12 seconds left on the player's turn, it reads
// "Your turn · the computer takes the turn in 12 s". `own` holds a side only in a match over the
// network.
std::string turn_words(const match_record& state, network_side own) {
    if (!on_battle(state)) {
        return menu_words(state);
    }
    const flow_record& flow = state.flow;
    std::string words;
    if (own) {
        words = *own == flow.turn
                    ? "Your turn (" + seat_name(*own) + ")"
                    : side_name(flow.turn) + "'s turn: watch (you are " + seat_name(*own) + ")";
    } else if (state.versus) {
        words = side_name(flow.turn) + "'s turn";
    } else {
        words = flow.turn == game_turn::player_1 ? "Your turn" : "The computer's turn";
    }
    if (flow.paused) {
        words += dot + std::string(flow.is_enemy_message ? "enemy message: p plays on"
                                                         : "paused: p plays on");
    }
    // A missile comes before a message when both are there. The message is named here only while
    // play runs, since the paused text above has already named it.
    if (flying(state)) {
        words += dot + std::string("missile in flight");
    } else if (flow.is_enemy_message && !flow.paused) {
        words += dot + std::string("enemy message");
    }
    const int seconds = seconds_to_attack(state);
    if (state.versus) {
        const game_turn next = other_side(flow.turn);
        // An empty `own` equals neither side, so two players at one keyboard read the side's name
        // instead of "you".
        words += dot + (own == next ? std::string("you take") : side_name(next) + " takes") +
                 " the turn in " + std::to_string(seconds) + " s";
    } else if (flow.turn == game_turn::player_1) {
        words +=
            dot + std::string("the computer takes the turn in ") + std::to_string(seconds) + " s";
    } else if (!flying(state)) {
        // The computer's turn shows no countdown, only the key that ends it, and that is left out
        // while a missile flies.
        words += dot + std::string("1 takes the turn back");
    }
    return words;
}

std::string match_words(const match_record& state, network_side own) {
    if (!on_battle(state)) {
        return "";
    }
    // Rounds are counted from 0 in the record and shown from 1.
    const std::string round = "Round " + std::to_string(state.flow.round + 1);
    if (state.versus) {
        const auto named = [own](game_turn side) {
            return side_name(side) + (own == side ? " (you)" : "");
        };
        return round + dot + named(game_turn::player_1) + ": " +
               std::to_string(state.player_1.score) + dot + named(game_turn::player_2) + ": " +
               std::to_string(state.player_2.score);
    }
    return round + dot + "You: " + std::to_string(state.player_1.score) + dot +
           "Computer: " + std::to_string(state.player_2.score);
}

// The result doubles as a test: keys_taken treats a text here as proof that this player may only
// watch, so it must stay empty on the player's own turn and outside a battle.
std::string watch_words(const match_record& state, game_turn own) {
    if (!on_battle(state) || state.flow.turn == own) {
        return "";
    }
    return side_name(state.flow.turn) + "'s turn: watch; your keys act when the turn is yours";
}

// Follows the attack through its modes: choosing a site, choosing a target, then the flight. Only
// build mode goes on to describe the chosen tool.
std::string tool_words(const match_record& state) {
    const tool chosen = tool_at(state.tool_index);
    switch (state.flow.mode) {
        case game_mode::attack:
            // Both prices are given because no site is chosen yet; in the next mode the missile's
            // kind is known and one price is enough.
            return "Attack: choose a missile site (" + price(launch_cost(warhead::single)) +
                   " a missile, " + price(launch_cost(warhead::twin)) +
                   " from an upgraded one), Escape calls it off";
        case game_mode::attacking:
            return "Attack: choose a target on the other board, " +
                   price(launch_cost(state.missile.kind)) + ", Escape calls it off";
        case game_mode::attack_launch:
            // The tools wait for the missile: the panel's line would be a promise they break.
            return "Tools wait until the missile lands";
        case game_mode::build:
            break;
    }
    std::string words =
        std::string("Tool: ") + tool_name(chosen) + ", " + price(shown_cost(chosen));
    if (chosen == tool::attack) {
        words += " to aim (" + price(launch_cost(warhead::single)) + " a missile, " +
                 price(launch_cost(warhead::twin)) + " a double)";
    }
    // The comma and the full stop in this text are the keys themselves, not punctuation.
    return words + dot + ", and . change it, z uses it";
}

// Every text names the obstacle and, where there is one, the way round it. `none` gives an empty
// string, which answer_words hands on and frame_ended reads as no answer.
std::string warning_words(warning_kind shown) {
    switch (shown) {
        case warning_kind::none:
            return "";
        case warning_kind::cannot_build_on_water:
            return "Nothing is built on water: choose land";
        case warning_kind::cannot_build_on_building:
            return "A building stands there: choose land";
        case warning_kind::cannot_build_on_brown:
            return "A ruin must be cleared first (the clear tool)";
        case warning_kind::cannot_destroy_land:
            return "There is nothing to destroy on land";
        case warning_kind::cannot_destroy_water:
            return "There is nothing to destroy on water";
        case warning_kind::cannot_upgrade_building:
            return "A radar has no upgrade";
        case warning_kind::cannot_upgrade_already_upgraded_building:
            return "That building is upgraded already";
        case warning_kind::cannot_upgrade_water:
            return "Water has no upgrade";
        case warning_kind::cannot_upgrade_land:
            return "Land has no upgrade: build on it first";
        case warning_kind::do_not_need_to_clear_land:
            return "Land needs no clearing";
        case warning_kind::cannot_clear_water:
            return "Water cannot be cleared";
        case warning_kind::do_not_use_clear_to_clear_building:
            return "Clear takes ruins only: destroy takes buildings";
        case warning_kind::unit_does_not_attack:
            return "That tile launches nothing: choose a missile site";
    }
    return "";
}

// Turns what the rules made of one key into a line for the player. `state` is the match as it
// stands after the frame, so the turn named here is the one in force now. An empty result means
// that the key did its work and needs no words.
std::string answer_words(const match_record& state, const answered_key& taken) {
    const bool computers = computers_turn(state);
    switch (taken.answer) {
        case key_answer::done:
            return "";
        case key_answer::warned:
            return warning_words(taken.warning);
        case key_answer::other_sides_turn:
            return side_name(state.flow.turn) + "'s turn: that controller waits for its own";
        case key_answer::paused:
            return "Paused: press p to play on";
        case key_answer::in_flight:
            // Escape gets its own answer in flight, whoever fired, because the player meant to
            // call the attack off rather than to use a tool.
            if (taken.pressed == key::escape) {
                return "A missile in flight cannot be called back";
            }
            return computers ? "The computer's missile is in flight: your tools wait until it "
                               "lands"
                             : "A missile is in flight: the tools wait until it lands";
        case key_answer::off_own_board:
            return "The cursor is off your board: the arrows move it, r brings it back";
        case key_answer::no_target:
            return "Nothing to aim at: move the cursor onto the other board, then z";
        case key_answer::no_target_sent_home:
            return "Nothing to aim at there: the cursor went back to your board. Aim at the "
                   "other board, then z";
        case key_answer::nothing_to_call_off:
            return "Escape calls off an attack: there is none to call off";
        case key_answer::turn_given_already:
            return "It is the computer's turn already: 1 takes it back";
        case key_answer::turn_held_already:
            return "It is your turn already";
        case key_answer::one_in_versus:
            return "1 takes nothing back in a match of two: Return hands the turn over";
        case key_answer::cursor_there_already:
            return taken.pressed == key::r ? "The cursor is on the top-left tile already"
                                           : "Building already, the cursor at home";
        case key_answer::unknown_key:
            return "That key does nothing here: F1 shows the keys";
    }
    return "";
}

// Leads a player against the computer to a first missile. No step is remembered: the line is
// worked out afresh from the mode, the tool and the cursor, so a player who wanders off gets the
// advice that fits the new place.
std::string guide_words(const match_record& state) {
    if (!on_battle(state) || state.versus) {
        return "";
    }
    const flow_record& flow = state.flow;
    if (flow.paused) {
        return "";  // the turn line says how to play on
    }
    if (flow.turn == game_turn::player_2) {
        return flying(state) ? "" : "The computer's turn: press 1 to take it back, or wait";
    }
    const std::string first = "First missile: ";
    switch (flow.mode) {
        case game_mode::build: {
            // No steps means the attack tool is chosen already, and the advice moves on to the
            // board. Two steps to the left read "click the tool panel's left arrow twice (or press
            // , twice), then z".
            if (const tool_route route = route_to_attack(state.tool_index); route.steps > 0) {
                const std::string count = times(route.steps);
                return first + "click the tool panel's " + (route.left ? "left" : "right") +
                       " arrow " + count + " (or press " + (route.left ? "," : ".") + " " + count +
                       "), then z";
            }
            if (!on_own_board(state)) {
                return first + "click a tile of your board twice (or press r, then z) to take aim";
            }
            return first + "click the cursor's tile (or press z) to take aim";
        }
        case game_mode::attack: {
            const tile_player1* launcher = nearest_launcher(state);
            // Must come before the launcher's tile is read below.
            if (launcher == nullptr) {
                return first +
                       "you have no missile site: Escape, then build one (z with the "
                       "missile site tool)";
            }
            // Also keeps arrows_to from being asked for a way of no steps, which would leave a gap
            // in the sentence.
            if (launcher->x == state.cursor.x && launcher->y == state.cursor.y) {
                return first + "click the missile site under the cursor (or press z)";
            }
            return first + "click a missile site (or " +
                   arrows_to(state, launcher->x, launcher->y) + ", then z)";
        }
        case game_mode::attacking:
            if (on_other_board(state)) {
                return first +
                       "click a tile of the computer's board to aim, again to fire "
                       "(or the arrows, then z)";
            }
            return first + "click a tile of the computer's board (or move onto it), then z";
        case game_mode::attack_launch:
            // No advice in flight: strip() then falls back on the tool line, which says that the
            // tools wait.
            break;
    }
    return "";
}

namespace {

// Return on the title's last item, "Resign!", which leaves the game; `chosen` is the item the
// keys before it in the frame have chosen.
bool quits_from_title(key pressed, int chosen) {
    // Reads the one match the rules are playing, not a record passed in as the functions above do.
    // The item is passed separately because the match's own menu_index has not moved yet for this
    // frame's keys.
    return pressed == key::enter && match.flow.shown == screen::title &&
           chosen == menu_place_of(screen::title).items - 1;
}

}  // namespace

// Stands between the player's input and the rules: what it returns, in the same order, is what the
// frame should run. A key that would leave the match or the game is held back once and turned into
// a question; pressed again, it goes through.
std::vector<input_event> assist_model::keys_taken(std::vector<input_event> taken) {
    if (!hold_keys_) {
        return taken;  // a replay's keys are the game's; the player's do nothing to it
    }
    // A question belongs to the screen it was asked on.
    if ((asked_ == question::resign && match.flow.shown != screen::battle) ||
        (asked_ == question::quit && match.flow.shown != screen::title)) {
        // Otherwise a q asked about in one battle could count as confirmed in a later one.
        asked_ = question::none;
    }
    // One frame can bring several keys: with Down and then Return, the Return has to be judged by
    // the item that Down has reached.
    int chosen = match.menu_index;  // as the frame's menu keys move it, before the rules wrap it
    std::vector<input_event> passed;
    for (const input_event& event : taken) {
        // Other input passes untouched and leaves an open question standing.
        if (event.type != input_event::kind::key_press) {
            passed.push_back(event);
            continue;
        }
        // Over the network the other side's turn is only watched: each key says so, and q
        // asks nothing, since it would resign nothing.
        if (own_) {
            if (const std::string why = watch_words(match, *own_); !why.empty()) {
                asked_ = question::none;
                answer_ = why;
                answer_left_ = answer_frames;
                // Tells frame_ended to leave this answer alone. The key itself still goes on to
                // the rules.
                watched_ = true;
                passed.push_back(event);
                continue;
            }
        }
        // Any key closes the question and is then passed on. With q, q the first is held and the
        // second resigns; with q, Left, q the Left moves the cursor and the last q asks again.
        if (asked_ != question::none) {
            // The same key again leaves; any other key goes on as itself.
            asked_ = question::none;
        } else if (event.key == key::q && match.flow.shown == screen::battle) {
            asked_ = question::resign;
            // Skips the push below, so the rules never see this key.
            continue;
        } else if (quits_from_title(event.key, chosen)) {
            asked_ = question::quit;
            continue;
        }
        chosen += event.key == key::down ? 1 : event.key == key::up ? -1 : 0;
        passed.push_back(event);
    }
    return passed;
}

// Runs after the rules have played the frame: it collects their answers to the keys, counts down
// the timed lines, and decides whether the guide is still needed.
void assist_model::frame_ended(const frame_sight& frame) {
    // A key pressed while the other side's turn is watched has had its answer already.
    if (frame.ran == screen::battle && !std::exchange(watched_, false)) {
        for (const answered_key& taken : frame.battle.keys) {
            answer_ = answer_words(match, taken);
            // With several keys in a frame, the last one decides. A key that simply worked gives
            // an empty answer, which also takes down an older line at once.
            answer_left_ = answer_.empty() ? 0 : answer_frames;
        }
    }
    // Counts in the same frame that sets an answer, so a new one is already one frame shorter
    // here. The hand-over line below starts its count a frame later, because setting and counting
    // are separate branches.
    if (answer_left_ > 0) {
        --answer_left_;
    }
    // Versus at one keyboard: a hand-over, by whatever rule, asks for the keyboard to pass.
    if (match.flow.shown != screen::battle) {
        // Without this reset, a match that ended on player 2's turn would make the next one open
        // with a call to pass the keyboard.
        last_turn_ = game_turn::player_1;  // every match opens on player 1's turn
        passing_left_ = 0;
    } else if (match.versus && !own_ && match.flow.turn != last_turn_) {
        last_turn_ = match.flow.turn;
        passing_left_ = answer_frames;
    } else if (passing_left_ > 0) {
        --passing_left_;
    }
    // The guide is done once the player's first missile is up; the turn is tested so that the
    // computer's missile does not end it. The end of a versus match is not listed below, as
    // guide_words says nothing in versus.
    const bool own_missile_flew =
        match.flow.mode == game_mode::attack_launch && match.flow.turn == game_turn::player_1;
    const bool battle_over = match.flow.shown == screen::game_over ||
                             match.flow.shown == screen::level_beaten ||
                             match.flow.shown == screen::level_beaten_and_lost;
    if (own_missile_flew || battle_over) {
        guiding_ = false;
    }
}

// Chooses the one help line by rank: an open question, the note, the answer to a key, the
// hand-over, then the guide. The turn and match lines are filled in whatever wins.
strip_text assist_model::strip() const {
    strip_text shown{
        .turn = turn_words(match, own_), .match = match_words(match, own_), .keys = keys_hint};
    if (asked_ != question::none) {
        shown.help = asked_ == question::resign ? resign_question : quit_question;
        shown.alert = true;
    } else if (!note_.empty()) {
        // Ranks above answers and the hand-over but, unlike them, raises no alert.
        shown.help = note_;
    } else if (answer_left_ > 0) {
        shown.help = answer_;
        shown.alert = true;
    } else if (passing_left_ > 0) {
        shown.help = side_name(match.flow.turn) + "'s turn: pass the keyboard";
        shown.alert = true;
    } else if (guiding_) {
        shown.help = guide_words(match);
    }
    // Tests for an empty line instead of using else, because the guide can be on and still have
    // nothing to say, as during a pause.
    if (shown.help.empty() && own_) {
        shown.help = watch_words(match, *own_);  // the tools are the other side's now
    }
    // The last resort, for battles only: on other screens the help line may stay empty, as the
    // turn line already carries the menu's keys.
    if (shown.help.empty() && match.flow.shown == screen::battle) {
        shown.help = tool_words(match);
    }
    return shown;
}

}  // namespace korvanth
