// The blast: the target tile and its eight neighbours take the missile's damage.
#include "combat/blast.h"

#include "combat/launchers.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

// One of the three columns (or rows) of the block round the target, by exact position.
bool in_line(int tile_at, double target_at) {
    return tile_at == target_at - 50 || tile_at == target_at || tile_at == target_at + 50;
}

template <class Board>
void blast(Board& grid, combat_events& events) {
    const double target_x = match.missile.target_x;
    const double target_y = match.missile.target_y;
    const int damage = match.missile.damage;
    int& score =
        match.flow.turn == game_turn::player_2 ? match.player_2.score : match.player_1.score;
    for (auto& tile : grid) {
        if (!in_line(tile.x, target_x) || !in_line(tile.y, target_y) || is_water(tile.kind)) {
            continue;
        }
        // The point counts before the hit: a wrecked building still scores.
        if (is_building(tile.kind)) {
            score += 1;
        }
        const combat_event before = tile_changed(tile);
        tile.hit(damage);
        if (tile.kind != before.was) {
            events.push_back(before);
        }
    }
    events.push_back({.what = combat_event::kind::blast});
}

}  // namespace

void hit_and_destroy(board1& grid, combat_events& events) {
    blast(grid, events);
}
void hit_and_destroy(board2& grid, combat_events& events) {
    blast(grid, events);
}

}  // namespace korvanth
