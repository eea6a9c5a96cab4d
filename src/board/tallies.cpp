// The end-of-match tally.
#include "board/tallies.h"

#include "records/match_state.h"

namespace korvanth {

namespace {
template <class Tile>
int count_buildings(const std::vector<Tile>& map) {
    int count = 0;
    for (const Tile& tile : map) {
        count += is_building(tile.kind) ? 1 : 0;
    }
    return count;
}
}  // namespace

// Adds to the scores, so a second call counts everything again. Funds of 30 with 4 buildings add
// 68. win_battle calls it before redrawing the computer's board.
void get_full_score() {
    match.player_1.score += 2 * match.player_1.funds + 2 * count_buildings(match.player_1.map);
    match.player_2.score += 2 * match.player_2.funds + 2 * count_buildings(match.player_2.map);
}

}  // namespace korvanth
