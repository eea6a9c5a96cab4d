// A point on the picture turned into the game's own keys.
#include "assist/pointing.h"

#include <cmath>

#include "shell/menus.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

// The build panel, drawn at (650, 50), 150 x 105.
constexpr double panel_left = 650;
constexpr double panel_top = 50;
constexpr double panel_width = 150;
constexpr double panel_height = 105;

struct board_box {
    int left = 0;
    int top = 0;
};

// The board the cursor works on now: the acting side's own, or while a target is chosen the
// other side's.
board_box usable_board(const match_record& state) {
    const game_turn acting = state.versus ? state.flow.turn : game_turn::player_1;
    const bool aiming = state.flow.mode == game_mode::attacking;
    const game_turn board = aiming ? other_side(acting) : acting;
    return board == game_turn::player_1 ? board_box{player1_left, player1_top}
                                        : board_box{player2_left, player2_top};
}

void repeat(std::vector<key>& keys, key pressed, int times) {
    keys.insert(keys.end(), static_cast<std::size_t>(times), pressed);
}

std::vector<key> battle_keys(const match_record& state, double x, double y) {
    const board_box board = usable_board(state);
    const double side = static_cast<double>(board_side * tile_size);
    if (x >= board.left && x < board.left + side && y >= board.top && y < board.top + side) {
        const int tile_x = board.left + static_cast<int>((x - board.left) / tile_size) * tile_size;
        const int tile_y = board.top + static_cast<int>((y - board.top) / tile_size) * tile_size;
        const int across = (tile_x - state.cursor.x) / tile_size;
        const int down = (tile_y - state.cursor.y) / tile_size;
        // The cursor stands on the lattice of 50; off it, no count of arrows reaches a tile.
        if ((tile_x - state.cursor.x) % tile_size != 0 ||
            (tile_y - state.cursor.y) % tile_size != 0) {
            return {};
        }
        if (across == 0 && down == 0) {
            return {key::z};
        }
        std::vector<key> keys;
        repeat(keys, across < 0 ? key::left : key::right, std::abs(across));
        repeat(keys, down < 0 ? key::up : key::down, std::abs(down));
        return keys;
    }
    if (x >= panel_left && x < panel_left + panel_width && y >= panel_top &&
        y < panel_top + panel_height) {
        return {x < panel_left + panel_width / 2 ? key::comma : key::period};
    }
    return {};
}

// The menu item at (x, y), or -1 off the items (and on the battle screen).
int menu_item_at(const match_record& state, double x, double y) {
    const menu_place place = menu_place_of(state.flow.shown);
    if (place.items == 0 || x < 0 || x >= window_width || y < place.top) {
        return -1;
    }
    const int item = static_cast<int>((y - place.top) / menu_row_height);
    return item < place.items ? item : -1;
}

// Up or Down from the chosen item to `item`. The index a frame starts with is within the list
// (each frame brings it back into range).
std::vector<key> choose_item(const match_record& state, int item) {
    std::vector<key> keys;
    const int from = state.menu_index;
    repeat(keys, item < from ? key::up : key::down, std::abs(item - from));
    return keys;
}

}  // namespace

std::vector<key> keys_for_point(const match_record& state, double x, double y,
                                pointer_button button) {
    if (state.flow.shown == screen::battle) {
        if (button == pointer_button::secondary) {
            return {key::escape};
        }
        return battle_keys(state, x, y);
    }
    const int item = menu_item_at(state, x, y);
    if (button == pointer_button::secondary || item < 0) {
        return {};
    }
    std::vector<key> keys = choose_item(state, item);
    keys.push_back(key::enter);
    return keys;
}

std::vector<key> keys_for_hover(const match_record& state, double x, double y) {
    const int item = menu_item_at(state, x, y);
    return item < 0 ? std::vector<key>{} : choose_item(state, item);
}

}  // namespace korvanth
