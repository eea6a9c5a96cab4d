// A test fixture with the catalogue loaded into the recording fake and every record at its
// first value. The computer's first board is drawn with a fixed script (all land).
#pragma once

#include <gtest/gtest.h>

#include "support/recording_media.h"
#include "support/scripted_random.h"

namespace korvanth::tests {

class game_fixture : public ::testing::Test {
  protected:
    game_fixture();
    ~game_fixture() override;

    // Every record at its first value, as start-up leaves it; the computer's board all land.
    void reset_records();

    // Builds the computer's board from a 36-character picture, row by row:
    // '~' water, '.' land, '#' ruin, 'a', 'A' (upgraded AA), 'r', 'm', 'M' (double site).
    void set_computer_board(const std::string& rows);
    // The same for player 1's board; flags follow the code ('A' and 'M' upgraded, 'm' and 'M'
    // launchers) unless changed afterwards.
    void set_player_board(const std::string& rows);

    recording_media fake;
    scripted_random random;
};

}  // namespace korvanth::tests
