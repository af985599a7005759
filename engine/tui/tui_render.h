// The screen renderer: brings the terminal up to date with a Tui's screen by
// comparing every cell with the last-written screen and writing only what
// changed (cursor moves, style parts, hyperlinks, image placements, text,
// kitty text sizing), framed in synchronized output with the cursor hidden
// while cells are written. It works on the alternate screen (absolute
// positions) and inline (moves relative to where the cursor was left).
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/tui/tui.h"

namespace plinket::tui {

// The state of one render call that the frame prologue updates.
struct TuiRenderFrame {
  TuiCursorPos cursor_pos;  // where the terminal cursor is after the last byte written
  bool reposition = false;  // the next written cell must move the cursor first
  bool started = false;     // the prologue has been written
  bool sync_active = false; // this call switched synchronized output on
};

// A call in which nothing differs writes nothing; otherwise the frame is
// flushed at its end. Clears `refresh` whatever happens.
Result<void> tui_render(Tui& tui, ByteWriter& writer);

// The frame prologue, at most once per render.
Result<void> tui_render_begin(Tui& tui, ByteWriter& writer, TuiRenderFrame& frame);

}  // namespace plinket::tui
