// The write-to-file binding actions: the screen with its scrollback, the
// scrollback alone or the selection, written in a chosen format to a new
// file in a fresh owner-only temporary directory, whose path is then
// copied, pasted to the program or opened.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct Surface;

// write_screen_file, write_scrollback_file and write_selection_file; the
// names are also the files' names.
enum class WriteFileContent : uint8_t { screen = 0, history = 1, selection = 2 };
inline constexpr std::string_view kWriteFileContentNames[] = {"screen", "history", "selection"};

// Nothing to write (no selection, no scrollback, the alternate screen for
// history) is no error and leaves nothing behind. On success the directory
// and file stay for the host or the program; on any failure after the
// directory was made it is removed. Takes the terminal mutex.
Result<void> surface_write_to_file(Surface& surface, WriteFileContent content, input::WriteFileAction action,
                                   input::WriteFileFormat format);

}  // namespace plinket::runtime
