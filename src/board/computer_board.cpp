// Drawing the computer's boards from the easy and hard tables.
#include "board/computer_board.h"

#include <array>

#include "platform/random.h"
#include "records/match_state.h"

namespace korvanth {

namespace {

// The tables' alphabet, short enough to keep a table on a line.
constexpr tile_kind green = tile_kind::land, a = tile_kind::aa_site,
                    a_upgraded = tile_kind::upgraded_aa_site, r = tile_kind::radar,
                    m = tile_kind::missile_site, m_upgraded = tile_kind::double_missile_site;

// Repetitions are the weights.
// clang-format off
const std::array<tile_kind, 13> easy_table = {
    green, a, m, r, a, green, m, r, a, green, a, green, m};
const std::array<tile_kind, 16> hard_table = {
    green, a, m, r, a, m_upgraded, green, a, r, a_upgraded, a, green, a, green, r, m};
// clang-format on

int square_hit_points(tile_kind kind) {
    return is_land(kind) ? 0 : 20;
}

bool on_border(int row, int column) {
    return row == 0 || row == board_side - 1 || column == 0 || column == board_side - 1;
}

template <std::size_t N>
tile_kind draw_kind(const std::array<tile_kind, N>& table) {
    return table[random_between(0, static_cast<int>(N) - 1)];
}

// Keeps the water ring of `border` (or makes one) and draws the 16 inner squares in order.
board2 drawn_board(const board2* border) {
    board2 map;
    map.reserve(board_tiles);
    for (int i = 0; i < board_tiles; ++i) {
        const int row = i / board_side, column = i % board_side;
        const int x = player2_left + tile_size * column, y = player2_top + tile_size * row;
        if (!on_border(row, column)) {
            map.push_back(make_map_square(x, y));
        } else if (border != nullptr) {
            map.push_back((*border)[i]);
        } else {
            map.push_back({tile_kind::water, x, y, 0});
        }
    }
    return map;
}

}  // namespace

tile_player2 make_map_square(int x, int y) {
    const tile_kind kind = match.flow.round > 3 ? draw_kind(hard_table) : draw_kind(easy_table);
    return {kind, x, y, square_hit_points(kind)};
}

void make_player_2_map() {
    match.player_2.map = drawn_board(nullptr);
}

void regenerate_player_2_map() {
    const board2 old = match.player_2.map;
    match.player_2.map = drawn_board(old.size() == board_tiles ? &old : nullptr);
}

}  // namespace korvanth
