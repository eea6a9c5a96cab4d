// The letters of the test pictures of boards: one for each tile kind, and its picture file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/tile_kinds.h"

namespace korvanth::tests {

struct board_letter {
    char letter;
    tile_kind kind;
    std::string_view picture;  // the file its tile is drawn from
};

// '~' water, '.' land, '#' ruin, 'a' AA site, 'A' upgraded AA site, 'r' radar, 'm' missile site,
// 'M' double missile site.
inline constexpr std::array<board_letter, 8> board_alphabet = {{
    {'~', tile_kind::water, "blue-square"},
    {'.', tile_kind::land, "green-square"},
    {'#', tile_kind::ruin, "brown-square"},
    {'a', tile_kind::aa_site, "green-square-a"},
    {'A', tile_kind::upgraded_aa_site, "green-square-a-upgraded"},
    {'r', tile_kind::radar, "green-square-r"},
    {'m', tile_kind::missile_site, "green-square-m"},
    {'M', tile_kind::double_missile_site, "green-square-m-upgraded"},
}};

// The alphabet's entry for a letter, or nullptr when the letter is not one of it.
inline const board_letter* find_board_letter(char letter) {
    for (const board_letter& entry : board_alphabet) {
        if (entry.letter == letter) {
            return &entry;
        }
    }
    return nullptr;
}

// The letter of a tile kind; '?' for a kind the alphabet does not know, so a picture shows it.
inline char letter_of_kind(tile_kind kind) {
    for (const board_letter& entry : board_alphabet) {
        if (entry.kind == kind) {
            return entry.letter;
        }
    }
    return '?';
}

// The cells of a board picture: its letters in order, anything else (spaces, line ends) left
// out, so pictures can be laid out in rows.
inline std::string board_cells(std::string_view picture) {
    std::string cells;
    for (char c : picture) {
        if (find_board_letter(c) != nullptr) {
            cells.push_back(c);
        }
    }
    return cells;
}

// A board as a picture: one letter for each tile, in board order.
template <class Tile>
std::string board_picture(const std::vector<Tile>& map) {
    std::string cells;
    for (const Tile& tile : map) {
        cells += letter_of_kind(tile.kind);
    }
    return cells;
}

}  // namespace korvanth::tests
