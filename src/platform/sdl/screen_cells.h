// What the window's pixels already hold, cell by cell, so a frame writes only what changed.
//
// A frame starts with a fill of the whole window, and most of the window then keeps the
// battle's blue or gets the same board tile in the same place as in the frame before. The
// window (SDL's software renderer draws on one surface that lasts from frame to frame) is
// cut into square cells; each cell knows whether its pixels are exactly a fill colour or
// exactly one opaque picture at one place. The fill is then owed, not done: a cell pays it
// only when something blends onto it or the frame ends with it still owed, and an opaque
// picture covering a cell that already holds that very picture there writes nothing. The
// pixels at the end of the frame are those of filling everything and drawing everything.
#pragma once

#include <cstdint>
#include <vector>

namespace korvanth {

struct cell_box {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class screen_cells {
  public:
    screen_cells(int width, int height, int cell_size);

    // The frame's fill in colour `rgb`, owed by every cell that does not already hold it.
    void begin_fill(std::uint32_t rgb);

    // Before `area` is blended: the boxes to fill first.
    const std::vector<cell_box>& before_blend(cell_box area);

    struct copy_plan {
        const std::vector<cell_box>& fills;   // filled first
        const std::vector<cell_box>& copies;  // then these parts of `area` copied
    };
    // Before an opaque picture, numbered `picture` (1 or more, never reused for other
    // pixels), is copied whole to `area`.
    copy_plan before_copy(std::uint32_t picture, cell_box area);

    // Whether every cell `area` touches shows the fill colour and nothing else so far in this
    // frame (owed or already there): a picture blended there gives the pixels of blending it
    // on the plain colour.
    bool shows_only_fill(cell_box area) const;

    // At the end of the frame: the fill still owed.
    const std::vector<cell_box>& finish();

    // The pixels cannot be trusted any more (the window has a new surface).
    void forget();

  private:
    // Exactly what a cell's pixels are: nothing known (picture 0, the start), the fill of
    // colour `x` (picture fill_marker), or picture `picture` with its top left at (x, y).
    struct content {
        std::uint32_t picture = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool operator==(const content&) const = default;
    };
    static constexpr std::uint32_t fill_marker = 0xffffffff;

    struct cell {
        content holds;
        bool owes_fill = false;
    };

    cell_box box_of(int column, int row) const;
    // The cells `area` touches: first and one-past-last column and row (empty when outside).
    struct span {
        int first_column, end_column, first_row, end_row;
    };
    span touched(cell_box area) const;
    // Adds `box` to `boxes`, joined to the box before it when that ends where this one begins.
    static void add(std::vector<cell_box>& boxes, cell_box box);

    int width_;
    int height_;
    int size_;
    int columns_;
    int rows_;
    std::vector<cell> cells_;
    content fill_;
    std::vector<cell_box> fills_;
    std::vector<cell_box> copies_;
};

}  // namespace korvanth
