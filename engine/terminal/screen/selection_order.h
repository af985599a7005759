// Putting a selection into order: which of its ends comes first, its
// top-left and bottom-right corners, the part of one row it covers, and
// equality. A block selection's ends may sit on any two opposite corners,
// which the two mirrored orders name.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {

struct Screen;

// forward: start is the top-left, end the bottom-right; reverse: the other
// way round. mirrored_forward (rectangles only): start is the top-right
// corner, end the bottom-left; mirrored_reverse: start the bottom-left, end
// the top-right.
enum class SelectionOrder : uint8_t { forward = 0, reverse = 1, mirrored_forward = 2, mirrored_reverse = 3 };

// The ends as they stand; a tracked end is read through its pin.
inline Pin selection_start(const Selection& selection) {
  return selection.tracking == SelectionTracking::tracked ? *selection.tracked.start : selection.untracked.start;
}
inline Pin selection_end(const Selection& selection) {
  return selection.tracking == SelectionTracking::tracked ? *selection.tracked.end : selection.untracked.end;
}

inline Selection selection_untracked(Pin start, Pin end, bool rectangle) {
  return Selection{.untracked = {start, end}, .tracking = SelectionTracking::untracked, .rectangle = rectangle};
}

// An end whose page is no longer in the screen's list orders as row 0,
// column 0.
SelectionOrder selection_order(const Selection& selection, const Screen& screen);

// A corner taken from two ends keeps the garbage flag of the end whose page
// and row it takes, and its column is clamped to that page's last column.
Pin selection_top_left(const Selection& selection, const Screen& screen);
Pin selection_bottom_right(const Selection& selection, const Screen& screen);

// Ends compared as stored (page, row, column) and the rectangle flag; the
// tracking and the garbage flags are not compared.
bool selection_equal(const Selection& a, const Selection& b);

// The part of `row` that the selection from `top_left` to `bottom_right`
// covers, or none; the coordinates are the screen points of those pins.
std::optional<Selection> selection_row_span(bool rectangle, Pin top_left, Pin bottom_right, Pin row,
                                            uint16_t top_left_x, uint32_t top_left_y, uint16_t bottom_right_x,
                                            uint32_t bottom_right_y, uint32_t row_y);

}  // namespace plinket::terminal
