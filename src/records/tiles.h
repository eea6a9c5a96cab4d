// Tiles of both boards: kinds, hit points, costs, the hit and upgrade rules, lookup by position.
#pragma once

#include <map>
#include <vector>

#include "records/tile_kinds.h"

namespace korvanth {

// A tile of player 1's board. Its picture is its kind's, chosen where it is drawn.
struct tile_player1 {
    tile_kind kind = tile_kind::water;
    int x = 0;
    int y = 0;
    int hit_points = 0;
    bool upgraded = false;  // counts as upgraded (data of its own, not derived from the kind)
    bool launcher = false;  // may be chosen as a launcher
    friend bool operator==(const tile_player1&, const tile_player1&) = default;

    // Takes damage; at 0 or below the tile becomes a ruin and loses its flags.
    void hit(int damage);
    // Upgrades an AA site or a missile site; false, and nothing changes, for any other kind.
    bool upgrade_building();
};

// A tile of the computer's board: the computer sets no flags; being upgraded is a matter of
// the kind. In versus a person holds this board, and its flags serve as player 1's do.
struct tile_player2 {
    tile_kind kind = tile_kind::water;
    int x = 0;
    int y = 0;
    int hit_points = 0;
    bool upgraded = false;  // versus only
    bool launcher = false;  // versus only
    friend bool operator==(const tile_player2&, const tile_player2&) = default;

    void hit(int damage);
    // Player 2's upgrade tool in versus; the computer upgrades by its own rule.
    bool upgrade_building();
};

using board1 = std::vector<tile_player1>;
using board2 = std::vector<tile_player2>;

constexpr int board_side = 6;
constexpr int board_tiles = board_side * board_side;
constexpr int tile_size = 50;
constexpr int player1_left = 50, player1_top = 50;
constexpr int player2_left = 500, player2_top = 400;

// Hit points a building gets when it is built or upgraded.
extern const std::map<tile_kind, int> building_hit_points_dict;
// What building an AA site, a radar or a missile site costs; an upgrade costs upgrade_cost.
extern const std::map<tile_kind, int> building_cost;
constexpr int upgrade_cost = 50;

// The tile whose position equals (x, y) exactly, or nullptr.
template <class Tile>
Tile* find_tile(std::vector<Tile>& map, double x, double y) {
    for (Tile& tile : map) {
        if (tile.x == x && tile.y == y) {
            return &tile;
        }
    }
    return nullptr;
}
template <class Tile>
const Tile* find_tile(const std::vector<Tile>& map, double x, double y) {
    return find_tile(const_cast<std::vector<Tile>&>(map), x, y);
}

}  // namespace korvanth
