// The keys card's words, read from the match record.
#include "assist/keys_card.h"

#include <algorithm>

#include "records/tool_table.h"

namespace korvanth {

namespace {

// The side whose missile sites are counted. The network side comes first, even while the other
// side is on turn, so a watching player reads about their own board. Without one it is the side on
// turn in versus, and player 1 against the computer.
game_turn acting(const match_record& state, network_side own) {
    return own ? *own : state.versus ? state.flow.turn : game_turn::player_1;
}

bool has_launcher(const match_record& state, game_turn side) {
    // A generic lambda, so one test serves both maps even where their tile types differ; an empty
    // map gives false.
    const auto launches = [](const auto& tile) { return tile.launcher; };
    return side == game_turn::player_1
               ? std::any_of(state.player_1.map.begin(), state.player_1.map.end(), launches)
               : std::any_of(state.player_2.map.begin(), state.player_2.map.end(), launches);
}

std::string other_board(const match_record& state) {
    return state.versus ? "the other board" : "the computer's board";
}

// What stands before the steps: the turn not yet this side's, or a missile in the air.
std::string first_wait(const match_record& state, network_side own, bool pointing) {
    // The first match wins, so the order matters. The screen is tested before turn and mode, which
    // say nothing useful until a battle is shown.
    if (state.flow.shown != screen::battle) {
        return std::string("\"Declare War!\": Return (Back on a controller)") +
               (pointing ? ", or click it." : ".");
    }
    if (own && state.flow.turn != *own) {
        return side_name(state.flow.turn) + "'s turn: watch; your steps start on your turn.";
    }
    // While a missile flies this is passed over, so the line about the missile is given instead.
    if (!state.versus && state.flow.turn == game_turn::player_2 &&
        state.flow.mode != game_mode::attack_launch) {
        return "The computer's turn: 1 takes it back (right stick press), or wait.";
    }
    if (state.flow.mode == game_mode::attack_launch) {
        return "A missile is in the air: the tools wait until it lands.";
    }
    // Empty means the steps can start now; steps_of then adds no waiting line.
    return "";
}

// Called only when another tool is chosen, so there is at least one press to name. Two presses to
// the left read ", twice (LB twice), or click the tool panel's left half twice". The halves must
// agree with keys_for_point, which gives comma on the left and period on the right.
std::string tool_step(int tool_index, bool pointing) {
    const tool_route route = route_to_attack(tool_index);
    const std::string count = times(route.steps);
    return std::string("The Attack tool: ") + (route.left ? "," : ".") + " " + count + " (" +
           (route.left ? "LB" : "RB") + " " + count + ")" +
           (pointing ? std::string(", or click the tool panel's ") +
                           (route.left ? "left" : "right") + " half " + count
                     : "") +
           ".";
}

// The steps from the build mode, with the tool chosen and the cursor where they are.
void build_steps(const match_record& state, bool battle, bool pointing,
                 std::vector<std::string>& steps) {
    const int index = battle ? state.tool_index : 0;  // a battle starts on the first tool
    if (index != static_cast<int>(tool::attack)) {
        steps.push_back(tool_step(index, pointing));
    }
    // Before a battle the cursor in the record is not consulted; it is taken to be on the player's
    // board.
    const bool on_board = !battle || on_own_board(state);
    std::string step =
        index == static_cast<int>(tool::attack) ? "The Attack tool is chosen already: " : "";
    if (on_board) {
        step += std::string("z (A)") + (pointing ? ", or click the cursor's tile" : "");
    } else {
        // Two clicks, because a click on another tile only moves the cursor there; the next one,
        // on the cursor's own tile, gives z.
        step += std::string("r, then z (Y, then A)") +
                (pointing ? ", or click a tile of your board twice" : "");
    }
    steps.push_back(step + ": the cursor turns red.");
}

std::string launcher_step(const match_record& state, bool pointing) {
    return std::string("A missile site: the arrows, then z (A)") +
           (pointing ? ", or click it" : "") + "; the cursor jumps to " + other_board(state) + ".";
}

std::string target_step(const match_record& state, bool pointing) {
    return "A target on " + other_board(state) + ": the arrows, then z (A)" +
           (pointing ? ", or click a tile twice" : "") + " ($4 a missile, $8 a double).";
}

// Each mode further along drops the steps already done. Building with the radar tool chosen gives
// four: tool, z, site, target. Choosing a launcher gives the last two, and choosing a target only
// the last. At least one line is always added.
void missile_steps(const match_record& state, network_side own, bool pointing,
                   std::vector<std::string>& steps) {
    const bool battle = state.flow.shown == screen::battle;
    // Off the battle screen the recorded mode is ignored and the full list from building is given.
    const game_mode mode = battle ? state.flow.mode : game_mode::build;
    if (battle && !has_launcher(state, acting(state, own))) {
        steps.push_back("You have no missile site left: build one (the missile site tool) first.");
        return;
    }
    switch (mode) {
        case game_mode::build:
        // A missile in flight gets the full list too; first_wait has by then put a waiting line
        // ahead of it.
        case game_mode::attack_launch:
            build_steps(state, battle, pointing, steps);
            steps.push_back(launcher_step(state, pointing));
            break;
        case game_mode::attack:
            steps.push_back(launcher_step(state, pointing));
            break;
        case game_mode::attacking:
            break;
    }
    steps.push_back(target_step(state, pointing));
}

std::vector<std::string> steps_of(const match_record& state, network_side own, bool pointing) {
    std::vector<std::string> steps;
    if (std::string wait = first_wait(state, own, pointing); !wait.empty()) {
        steps.push_back(std::move(wait));
    }
    missile_steps(state, own, pointing, steps);
    // Numbered last, so the count runs from 1 without gaps whichever steps were left out.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i] = std::to_string(i + 1) + ".  " + steps[i];
    }
    return steps;
}

std::string heading_of(const match_record& state, network_side own) {
    if (own) {
        return "Your next missile (you are " +
               std::string(*own == game_turn::player_1 ? "player 1" : "player 2") + ")";
    }
    if (state.versus) {
        // Before a versus battle player 1 is named, whatever turn the record holds.
        return side_name(state.flow.shown == screen::battle ? state.flow.turn
                                                            : game_turn::player_1) +
               "'s next missile";
    }
    return "Your next missile";
}

std::string turns_of(const match_record& state, network_side own) {
    const bool battle = state.flow.shown == screen::battle;
    const std::string clock = std::to_string(seconds_to_attack(state)) + " s";
    if (state.versus) {
        std::string words = "Income every 6 s. Return hands the turn over; a turn has 20 s";
        if (battle) {
            const game_turn next = other_side(state.flow.turn);
            // An empty `own` equals no side, so versus at one keyboard always names the next side.
            // With player 1 on turn and 12 seconds left, player 2's own machine reads "(yours in
            // 12 s)".
            words += " (" + (own == next ? std::string("yours") : side_name(next) + "'s") + " in " +
                     clock + ")";
        }
        return words +
               (own ? ". Your keys act on your turn only." : ". Player 2 plays the same keys.");
    }
    if (!battle) {
        return "Income every 6 s. The computer takes the turn after 20 s, or at Return.";
    }
    if (state.flow.turn == game_turn::player_2) {
        return "Income every 6 s. The computer has the turn until its missile lands, or 1 "
               "takes it back.";
    }
    return "Income every 6 s. The computer takes the turn in " + clock +
           ", or when Return hands it over.";
}

}  // namespace

// Nothing is kept between calls, so the card must be asked for again once the record changes.
// `pointing` alters the steps alone.
card_text card_words(const match_record& state, network_side own, bool pointing) {
    return {.heading = heading_of(state, own),
            .steps = steps_of(state, own, pointing),
            .turns = turns_of(state, own)};
}

}  // namespace korvanth
