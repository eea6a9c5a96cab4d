// The enemy's words on screen: laid out to fit the window, drawn over the battle.
#pragma once

#include <string>
#include <vector>

#include "platform/media.h"

namespace korvanth {

// One line of a caption: its words, their rendering and where it goes.
struct caption_line {
    std::string words;
    const image* picture = nullptr;
    double x = 0;
    double y = 0;
};

// The words as the caption shows them: one centred line, or, when that would run off the
// window, two lines broken at the space that best balances them, the second under the first.
// Measures with the game's font through the media layer.
std::vector<caption_line> caption_lines(const std::string& words);

// Draws the caption's lines, white on a black shadow so that they read over the water and the
// boards alike.
void draw_caption(const std::string& words);

}  // namespace korvanth
