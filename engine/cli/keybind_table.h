// The terminal side of +list-keybinds: opens the controlling terminal,
// collects and sorts the rows of every binding set (the main set, then each
// key table with its name as a prefix) and prints them inline, one styled
// row per key sequence, with the actions starting at one column.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/global_state.h"
#include "engine/cli/keybind_entries.h"
#include "engine/input/keybinds.h"
#include "engine/tui/tui_window.h"

namespace plinket::cli {

// Every exit after the terminal opened restores it first. False, with no
// row printed, when the terminal reports no width. IoctlError when the
// window size cannot be read.
Result<bool> keybind_table_print(IoContext& io, const Allocator& allocator, std::span<char* const> environment,
                                 const input::Keybinds& keybinds);

// Draws one row into the window (cleared first): the chord from column 0,
// the actions from `action_column`. Texts the cells borrow go to `arena`.
Result<void> keybind_table_draw_entry(const tui::TuiWindow& window, const Allocator& arena,
                                      const KeybindEntry& entry, uint16_t action_column);

}  // namespace plinket::cli
