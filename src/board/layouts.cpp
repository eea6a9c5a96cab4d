// Player 1's starting layouts: standard (rounds 0 and 3), second (1 and 2), late (4 on).
#include "board/layouts.h"

#include <array>

#include "records/match_state.h"

namespace korvanth {

namespace {

// One cell that differs from the defaults of its code.
struct cell_note {
    // Pixel position on player 1's board, not column and row. It must equal a tile's x and y
    // exactly, and a pair that meets no tile changes nothing.
    int x, y;
    int hit_points;
    bool upgraded;
    bool launcher;
};

// Kinds run row by row from the top left, so index i is column i % board_side of row i /
// board_side.
struct layout {
    std::array<tile_kind, board_tiles> kinds;
    std::vector<cell_note> notes;
};

// The layouts' alphabet, short enough for a table that looks like the board.
constexpr tile_kind blue = tile_kind::water, green = tile_kind::land, a = tile_kind::aa_site,
                    a_upgraded = tile_kind::upgraded_aa_site, r = tile_kind::radar,
                    m_upgraded = tile_kind::double_missile_site;

// clang-format off
const layout standard_layout = {{
    blue, blue,       blue,  blue,  blue,       blue,
    blue, a_upgraded, r,     green, green,      blue,
    blue, m_upgraded, r,     green, a,          blue,
    blue, green,      green, green, green,      blue,
    blue, green,      a,     green, a_upgraded, blue,
    blue, blue,       blue,  blue,  blue,       blue},
    {{100, 150, 20, false, true}, {250, 250, 20, true, false}}};

// Unlike the standard layout, this one has a second double missile site, in row 4, column 3
// counted from 0. It needs a note of its own to be flagged as a launcher.
const layout second_layout = {{
    blue, blue,       blue,  blue,       blue,       blue,
    blue, a,          r,     green,      green,      blue,
    blue, m_upgraded, r,     green,      green,      blue,
    blue, green,      green, green,      green,      blue,
    blue, green,      a,     m_upgraded, a_upgraded, blue,
    blue, blue,       blue,  blue,       blue,       blue},
    {{100, 150, 20, false, true}, {200, 250, 20, false, true}, {250, 250, 20, true, false}}};

// Five sites and radars in place of the seven in each of the other two layouts.
const layout late_layout = {{
    blue, blue,       blue,  blue,  blue,       blue,
    blue, a,          green, green, green,      blue,
    blue, m_upgraded, green, green, green,      blue,
    blue, green,      green, green, r,          blue,
    blue, green,      green, r,     a_upgraded, blue,
    blue, blue,       blue,  blue,  blue,       blue},
    {{100, 150, 20, true, true}, {200, 200, 20, false, false}, {250, 250, 20, true, false}}};
// clang-format on

const layout& layout_for_round(int round) {
    // Round 3 fails both tests (3 < 3 and 3 > 3) and so falls through to the standard layout, as
    // round 0 does.
    if (round > 0 && round < 3) {
        return second_layout;
    }
    if (round > 3) {
        return late_layout;
    }
    return standard_layout;  // rounds 0 and 3
}

}  // namespace

namespace {
board1 layout_board(int round) {
    const layout& chosen = layout_for_round(round);
    board1 map;
    map.reserve(board_tiles);
    for (int i = 0; i < board_tiles; ++i) {
        const tile_kind kind = chosen.kinds[i];
        // With six tiles to a side, i = 13 lands in column 1 of row 2.
        tile_player1 tile{.kind = kind,
                          .x = player1_left + tile_size * (i % board_side),
                          .y = player1_top + tile_size * (i / board_side),
                          .hit_points = is_building(kind) ? 20 : 0};
        // A matching note overwrites all three fields, so it has to restate the hit points even
        // where they equal the default of 20.
        for (const cell_note& note : chosen.notes) {
            if (note.x == tile.x && note.y == tile.y) {
                tile.hit_points = note.hit_points;
                tile.upgraded = note.upgraded;
                tile.launcher = note.launcher;
            }
        }
        map.push_back(tile);
    }
    return map;
}
}  // namespace

void make_player_1_map() {
    match.player_1.map = layout_board(match.flow.round);
}

void make_turned_player_2_map() {
    // Built afresh from the round instead of copied from match.player_1.map, so damage there never
    // carries over and either board can be made first.
    const board1 layout = layout_board(match.flow.round);
    board2 map;
    map.reserve(board_tiles);
    for (int i = 0; i < board_tiles; ++i) {
        // Row r, column c holds player 1's row 5 - r, column 5 - c: list index 35 - i.
        const tile_player1& turned = layout[static_cast<std::size_t>(board_tiles - 1 - i)];
        // Position comes from i, everything else from the turned tile: i = 7 (row 1, column 1)
        // takes index 28 (row 4, column 4), the upgraded AA site in all three layouts.
        map.push_back(tile_player2{.kind = turned.kind,
                                   .x = player2_left + tile_size * (i % board_side),
                                   .y = player2_top + tile_size * (i / board_side),
                                   .hit_points = turned.hit_points,
                                   .upgraded = turned.upgraded,
                                   .launcher = turned.launcher});
    }
    match.player_2.map = std::move(map);
}

}  // namespace korvanth
