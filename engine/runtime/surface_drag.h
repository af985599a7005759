// Selection by dragging: while the left button is held after a press, the
// selection runs from the press cell to the cell under the pointer, by
// cells (a cell counts once the pointer is past 60% of it, optionally as
// a rectangle) or, after a double, triple or super-triple click, by whole
// words, lines or command-output blocks. The drag also records whether the
// pointer left the press cell and whether it sits at the top or bottom edge,
// which starts and stops the selection auto-scroll. Called with the
// terminal mutex held; allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

struct SurfaceMouse;

// x and y in surface pixels; `columns` is at least 1; `rectangle` while
// alt is held.
struct DragInput {
  terminal::Pin pin;
  double x = 0;
  double y = 0;
  std::span<const uint32_t> word_boundary;
  uint32_t columns = 1;
  uint32_t cell_width = 0;
  uint32_t left_padding = 0;
  uint32_t screen_height = 0;
  bool rectangle = false;
};

// Updates the mouse's moved flag and auto-scroll direction. None without a
// click sequence on the active screen, or when nothing is covered. The
// pins are untracked.
std::optional<terminal::Selection> surface_drag_selection(SurfaceMouse& mouse,
                                                          const terminal::Terminal& terminal,
                                                          const DragInput& input);

// The word of the first cell from `a` towards `b` (b included) that has
// one; none when no cell up to b does.
std::optional<terminal::Selection> word_towards(const terminal::Terminal& terminal, terminal::Pin a,
                                                terminal::Pin b, std::span<const uint32_t> word_boundary);

}  // namespace plinket::runtime
