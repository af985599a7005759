// Binding actions that send bytes to the program: `csi` and `esc` with an
// introducer, `text` with backslash escapes, `cursor_key` by the terminal's
// cursor-keys mode. Each write leaves the viewport at the bottom, where the
// program's answer will show. A read-only surface drops the bytes.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct Surface;

// The introducer and the text in 128 bytes at most; NoSpaceLeft sends
// nothing.
inline constexpr size_t kActionEscapeCapacity = 128;
Result<void> surface_action_write_escape(Surface& surface, std::string_view introducer,
                                         std::string_view text);

// A text that does not unescape is logged and sends nothing, but is no
// failure. OutOfMemory.
Result<void> surface_action_write_text(Surface& surface, std::string_view text);

// OutOfMemory.
Result<void> surface_action_write_cursor_key(Surface& surface, const input::CursorKeyParameter& key);

}  // namespace plinket::runtime
