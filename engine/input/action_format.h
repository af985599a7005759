// Actions and free text written back as text: `action_format` writes the
// form `action_parse` reads (every parameter, defaults included), and
// `format_escaped_text` writes a string with backslash escapes for what a
// reader could not see or type.
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/input/command_palette_entry.h"

namespace plinket::input {

// The writer's error when a write fails; InvalidAction for cursor_key,
// which has no text form.
Result<void> action_format(const BindingAction& action, ByteWriter& writer);

// Tab, line feed, carriage return, the double quote and the backslash as
// two-character escapes; other control bytes, malformed UTF-8 and the
// invisible separators U+0085, U+2028, U+2029 and U+FEFF as \xNN.
Result<void> format_escaped_text(std::string_view text, ByteWriter& writer);

// The entry's C form; the formatted action is the caller's, to free with
// `allocator`. OutOfMemory (InvalidAction for cursor_key) leaves nothing
// allocated.
Result<CommandPaletteEntryC> action_format_to_slice(const CommandPaletteEntry& entry, const Allocator& allocator);

}  // namespace plinket::input
