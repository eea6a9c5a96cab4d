// The common scenario fixture.
#include "support/game_fixture.h"

#include "records/match_state.h"
#include "records/tiles.h"
#include "shell/catalogue.h"
#include "shell/start_up.h"
#include "support/board_alphabet.h"

namespace korvanth::tests {

namespace {
// The tile kind of a picture's cell.
tile_kind kind_of(char cell) {
    // Cells reach this through board_cells, which drops letters outside the alphabet, so the
    // lookup finds an entry.
    return find_board_letter(cell)->kind;
}
}  // namespace

game_fixture::game_fixture() {
    set_media_layer(&fake);
    load_catalogue(fake);
    reset_records();
    // Drops the calls logged while loading, so a test starts with an empty log; the loaded handles
    // stay alive.
    fake.clear();
}

void game_fixture::reset_records() {
    // The first computer board: 16 draws of index 0 ("green" in the easy table).
    for (int i = 0; i < 16; ++i) {
        random.then(0);
    }
    set_first_values();
    // Start-up has to use up the queue exactly; a value left queued from before also shows up
    // here.
    EXPECT_EQ(random.remaining(), 0u);
    random.forget_draws();
}

// The body runs before the members are destroyed, so the layer is unset while fake still exists.
game_fixture::~game_fixture() {
    set_media_layer(nullptr);
}

void game_fixture::set_computer_board(const std::string& rows) {
    const std::string cells = board_cells(rows);
    // On a wrong count ASSERT_EQ returns here, before the old map is cleared.
    ASSERT_EQ(cells.size(), 36u) << "a board picture needs 36 cells";
    match.player_2.map.clear();
    for (int i = 0; i < 36; ++i) {
        const tile_kind kind = kind_of(cells[i]);
        // Cell 8 is column 2, row 1: 100 right of the board's left edge and 50 below its top.
        match.player_2.map.push_back({kind, player2_left + 50 * (i % 6), player2_top + 50 * (i / 6),
                                      is_building(kind) ? 20 : 0});
    }
}

void game_fixture::set_player_board(const std::string& rows) {
    const std::string cells = board_cells(rows);
    ASSERT_EQ(cells.size(), 36u) << "a board picture needs 36 cells";
    match.player_1.map.clear();
    for (int i = 0; i < 36; ++i) {
        const tile_kind kind = kind_of(cells[i]);
        match.player_1.map.push_back(
            {kind, player1_left + 50 * (i % 6), player1_top + 50 * (i / 6),
             is_building(kind) ? 20 : 0, is_upgraded_type(kind),
             kind == tile_kind::missile_site || kind == tile_kind::double_missile_site});
    }
}

}  // namespace korvanth::tests
