// The letters of the test pictures of boards: one for each tile kind, and its picture file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth::tests {

struct board_letter {
    char letter;
    std::string_view kind;     // the tile's building_type
    std::string_view picture;  // the file its tile is drawn from
};

// '~' water, '.' land, '#' ruin, 'a' AA site, 'A' upgraded AA site, 'r' radar, 'm' missile site,
// 'M' double missile site.
inline constexpr std::array<board_letter, 8> board_alphabet = {{
    {'~', "blue", "blue-square"},
    {'.', "green", "green-square"},
    {'#', "brown", "brown-square"},
    {'a', "a", "green-square-a"},
    {'A', "a_upgraded", "green-square-a-upgraded"},
    {'r', "r", "green-square-r"},
    {'m', "m", "green-square-m"},
    {'M', "m_upgraded", "green-square-m-upgraded"},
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
inline char letter_of_kind(std::string_view kind) {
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
        cells += letter_of_kind(tile.building_type);
    }
    return cells;
}

}  // namespace korvanth::tests
