// The window's cells: which owe the frame's fill and which already hold what is drawn on them.
#include "platform/sdl/screen_cells.h"

#include <algorithm>

namespace korvanth {

namespace {

// Boxes that don't meet give a width or height of 0, never a negative one; touched() relies on
// that to recognise an area outside the window.
cell_box overlap(cell_box a, cell_box b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

bool inside(cell_box inner, cell_box outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

// The cell counts round up so that a partial cell at the right or bottom edge is tracked too: a
// width of 100 with cells of 16 gives 7 columns, the last 4 pixels wide. A cell size below 1
// becomes 1, which keeps the divisions valid.
screen_cells::screen_cells(int width, int height, int cell_size)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      size_(std::max(cell_size, 1)),
      columns_((width_ + size_ - 1) / size_),
      rows_((height_ + size_ - 1) / size_),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

void screen_cells::begin_fill(std::uint32_t rgb) {
    fill_ = {fill_marker, static_cast<std::int32_t>(rgb), 0};
    for (cell& c : cells_) {
        // Only the debt is set here. `holds` still names the last frame's pixels, which
        // before_copy needs to find a picture that is already in place.
        c.owes_fill = c.holds != fill_;
    }
}

// The returned list is the shared `fills_`, which before_copy and finish also clear and refill, so
// use it before the next of these calls.
const std::vector<cell_box>& screen_cells::before_blend(cell_box area) {
    fills_.clear();
    const span s = touched(area);
    for (int row = s.first_row; row < s.end_row; ++row) {
        for (int column = s.first_column; column < s.end_column; ++column) {
            cell& c = cells_[static_cast<std::size_t>(row * columns_ + column)];
            if (c.owes_fill) {
                add(fills_, box_of(column, row));
                c.owes_fill = false;
            }
            c.holds = {};  // blended pixels are nothing a later frame can name
        }
    }
    return fills_;
}

screen_cells::copy_plan screen_cells::before_copy(std::uint32_t picture, cell_box area) {
    fills_.clear();
    copies_.clear();
    const content placed{picture, area.x, area.y};
    const cell_box on_screen = overlap(area, {0, 0, width_, height_});
    const span s = touched(area);
    int written = 0;
    for (int row = s.first_row; row < s.end_row; ++row) {
        for (int column = s.first_column; column < s.end_column; ++column) {
            cell& c = cells_[static_cast<std::size_t>(row * columns_ + column)];
            const cell_box box = box_of(column, row);
            if (inside(box, on_screen)) {
                c.owes_fill = false;  // every pixel of the cell is the picture's
                if (c.holds == placed) {
                    continue;  // and already on the screen
                }
                c.holds = placed;
            } else {
                if (c.owes_fill) {
                    add(fills_, box);  // the rest of the cell shows the fill
                    c.owes_fill = false;
                }
                // A mix of picture and other pixels has no name, so a cell the picture covers only
                // partly is copied again every frame.
                c.holds = {};
            }
            add(copies_, overlap(box, on_screen));
            ++written;
        }
    }
    // Boxes join only within a row, so a picture written whole over three rows of cells would take
    // three copies; this makes it one.
    if (written == (s.end_row - s.first_row) * (s.end_column - s.first_column) && written > 0) {
        copies_.assign(1, on_screen);  // all of it: one copy
    }
    return {fills_, copies_};
}

bool screen_cells::shows_only_fill(cell_box area) const {
    const span s = touched(area);
    for (int row = s.first_row; row < s.end_row; ++row) {
        for (int column = s.first_column; column < s.end_column; ++column) {
            const cell& c = cells_[static_cast<std::size_t>(row * columns_ + column)];
            if (!c.owes_fill && c.holds != fill_) {
                return false;
            }
        }
    }
    // Before the first begin_fill, `fill_` equals the empty content of every cell and the loop
    // finds nothing wrong; the marker check turns that into false.
    return fill_.picture == fill_marker;
}

const std::vector<cell_box>& screen_cells::finish() {
    fills_.clear();
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            cell& c = cells_[static_cast<std::size_t>(row * columns_ + column)];
            if (c.owes_fill) {
                add(fills_, box_of(column, row));
                c.owes_fill = false;
                // With the same colour next frame, begin_fill finds this cell already filled and
                // it owes nothing.
                c.holds = fill_;
            }
        }
    }
    return fills_;
}

// With nothing known, the next begin_fill makes every cell owe its fill and no copy is skipped.
void screen_cells::forget() {
    for (cell& c : cells_) {
        c.holds = {};
    }
}

cell_box screen_cells::box_of(int column, int row) const {
    const int x = column * size_;
    const int y = row * size_;
    return {x, y, std::min(size_, width_ - x), std::min(size_, height_ - y)};
}

screen_cells::span screen_cells::touched(cell_box area) const {
    const cell_box seen = overlap(area, {0, 0, width_, height_});
    if (seen.w == 0 || seen.h == 0) {
        return {0, 0, 0, 0};
    }
    // With cells of 16, x = 10 and w = 10 reach pixel 19, giving first column 0 and end column 2.
    return {seen.x / size_, (seen.x + seen.w - 1) / size_ + 1, seen.y / size_,
            (seen.y + seen.h - 1) / size_ + 1};
}

void screen_cells::add(std::vector<cell_box>& boxes, cell_box box) {
    if (!boxes.empty()) {
        cell_box& last = boxes.back();
        // Callers go through a row from left to right, so comparing with the last box is enough: x
        // 0 to 16 and x 16 to 32 in one row become a single box 32 wide.
        if (last.y == box.y && last.h == box.h && last.x + last.w == box.x) {
            last.w += box.w;
            return;
        }
    }
    boxes.push_back(box);
}

}  // namespace korvanth
