// Tiles of both boards: kinds, hit points, costs, the hit and upgrade rules, lookup by position.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/media.h"
#include "records/tile_kinds.h"

namespace korvanth {

// A tile of player 1's board.
struct tile_player1 {
    const korvanth::image* image = nullptr;
    std::string building_type;  // a tile_kind word
    int x = 0;
    int y = 0;
    int hit_points = 0;
    bool upgraded = false;     // counts as upgraded (data of its own, not derived from the code)
    bool attack_unit = false;  // may be chosen as a launcher
    const korvanth::image* upgrade = nullptr;  // image of the last upgrade, or none

    // Takes damage; at 0 or below the tile becomes a ruin and loses its flags.
    void hit(int damage);
    // Upgrades "a" and "m"; returns the new image (the caller stores it), nullptr if no path.
    const korvanth::image* upgrade_building();
};

// A tile of the computer's board: no flags; being upgraded is a matter of the code.
struct tile_player2 {
    const korvanth::image* image = nullptr;
    std::string building_type;  // a tile_kind word
    int x = 0;
    int y = 0;
    int hit_points = 0;

    void hit(int damage);
};

using board1 = std::vector<tile_player1>;
using board2 = std::vector<tile_player2>;

constexpr int board_side = 6;
constexpr int board_tiles = board_side * board_side;
constexpr int tile_size = 50;
constexpr int player1_left = 50, player1_top = 50;
constexpr int player2_left = 500, player2_top = 400;

extern const std::map<std::string, int> building_hit_points_dict;
extern const std::map<std::string, int> building_cost;

// The catalogue image of a tile code.
const image* image_of(const std::string& building_type);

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
