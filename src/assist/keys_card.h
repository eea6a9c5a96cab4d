// The keys card's own words under its table of keys: the next missile's steps as the game now
// stands, and the turn's clock as the counter stands. The desktop draws them on its card and
// the page writes them on its own, so both say the same.
#pragma once

#include <string>
#include <vector>

#include "assist/assist.h"
#include "records/match_state.h"

namespace korvanth {

struct card_text {
    std::string heading;             // "Your next missile", "Player 2's next missile"
    std::vector<std::string> steps;  // numbered, from the step the game stands at
    std::string turns;               // income, the turn's clock, who plays which keys
    friend bool operator==(const card_text&, const card_text&) = default;
};

// Read from the match record; `own` is this game's side over the network. `pointing`: clicks
// and taps stand for keys (the assist), and the steps say so beside the keys.
card_text card_words(const match_record& state, network_side own = {}, bool pointing = true);

}  // namespace korvanth
