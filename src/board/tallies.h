// Counts over a board: victory, income and the end-of-match tally.
#pragma once

#include <vector>

#include "records/tiles.h"

namespace korvanth {

// True when the board holds no building.
template <class Tile>
bool holds_no_building(const std::vector<Tile>& map) {
    for (const Tile& tile : map) {
        if (is_building(tile.kind)) {
            return false;
        }
    }
    return true;
}

// Income: +2 an upgraded building, +1 any other building, -1 a ruin.
template <class Tile>
int make_funds(const std::vector<Tile>& map) {
    int income = 0;
    for (const Tile& tile : map) {
        if (is_ruin(tile.kind)) {
            income -= 1;
        } else if (is_building(tile.kind)) {
            income += is_upgraded_type(tile.kind) ? 2 : 1;
        }
    }
    return income;
}

// Adds twice the funds and twice the buildings left to each player's score.
// in: both funds; out: both scores; no sound
void get_full_score();

}  // namespace korvanth
