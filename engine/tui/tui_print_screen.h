// Inline screen printing: writes the whole screen of a Tui into the normal
// terminal output at the cursor's line, as styled text that stays in the
// terminal's history. Every cell not marked default is written (default
// cells are stepped over); nothing is compared with the last screen.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/tui/tui.h"

namespace plinket::tui {

// NotInPrimaryScreen (writing nothing) on the alternate screen, else the
// writer's error. The cursor is taken to stand in column 0 of the line
// where the first row goes, and is left hidden on the line below the last
// drawn cell.
Result<void> tui_print_screen(Tui& tui, ByteWriter& writer);

}  // namespace plinket::tui
