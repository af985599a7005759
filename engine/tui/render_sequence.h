// The control sequences the screen renderer and the inline printer share:
// style changes as SGR (each part only when it differs from the terminal's
// current rendition), OSC 8 hyperlink changes, kitty graphics placements
// and relative cursor moves.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/tui/tui.h"
#include "engine/tui/tui_screen.h"
#include "engine/tui/tui_style.h"

namespace plinket::tui {

// From `from` to `to`; colours are left out under `no_color`.
Result<void> render_sequence_style(ByteWriter& writer, const TuiStyle& from, const TuiStyle& to,
                                   const TuiCapabilities& caps);
// When `current_uri` differs from the link's: a cell without a link closes it.
Result<void> render_sequence_hyperlink(ByteWriter& writer, std::string_view current_uri, const TuiHyperlink& link);
Result<void> render_sequence_image(ByteWriter& writer, const TuiImagePlacement& image);
// CSI n C, n >= 1.
Result<void> render_sequence_cursor_forward(ByteWriter& writer, uint32_t columns);
// Inline: from `cursor` to (row, col) with forward moves, LF and CR (the
// target is never above the cursor).
Result<void> render_sequence_inline_move(ByteWriter& writer, TuiCursorPos cursor, uint16_t row, uint16_t col);

}  // namespace plinket::tui
