// The terminal side shared by the listing actions that draw rows inline:
// opens the controlling terminal, switches grapheme-cluster mode on where
// the terminal does not have it on already, sizes the toolkit's screen to
// the window, lets the action print its rows and restores and closes the
// terminal on every way out.
#pragma once

#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/global_state.h"
#include "engine/tui/tty.h"
#include "engine/tui/tui.h"

namespace plinket::cli {

// Draws into the screen and prints it with tui_print_screen, as often as
// it has rows.
struct CliInlineRows {
  void* ctx = nullptr;
  Result<void> (*print)(void* ctx, tui::Tty& tty, tui::Tui& ui) = nullptr;
};

// `environment` ("NAME=value" entries) decides the overrides of colour and
// width that capability detection applies, without asking the terminal.
// IoctlError when the window size cannot be read; else the error of the
// terminal, of the rows or of a write.
Result<void> cli_inline_print(IoContext& io, const Allocator& allocator, std::span<char* const> environment,
                              CliInlineRows rows);

}  // namespace plinket::cli
