// Resizing a terminal: both screens get the new grid (the primary reflows
// soft-wrapped lines while wraparound is set, the alternate never does), and
// the cursor, the saved cursor, the cursor's style and hyperlink and the
// prompt the shell is about to redraw are carried across.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;
struct TerminalFlags;

struct ResizeRequest {
  uint32_t cell_width_px = 0;
  uint32_t cell_height_px = 0;
  bool cell_size_present = false;
  uint16_t cols = 0;
  uint16_t rows = 0;
};

// InvalidValue for 0 columns or rows (nothing changes), OutOfMemory or an
// error of the page list. A failure on the alternate screen replaces that
// screen and the resize succeeds. A failure on the primary screen that left
// its page list at another size than the terminal's is not undone: the
// terminal takes the list's size (and the alternate follows), so that the
// two always agree, and the error is returned.
Result<void> terminal_resize(Terminal& terminal, const Allocator& allocator, const ResizeRequest& request);

}  // namespace plinket::terminal
