// The two windows of recorded events: "Keyboard" (the key ring, newest
// first) and "Terminal IO" (the VT ring, with pause, filter, clear, copy
// and export, and a selection moved with J/K or the arrows), and the
// tab-separated export of the VT ring.
#pragma once

#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/key.h"
#include "engine/inspector/inspector.h"

namespace plinket::runtime {
struct Surface;
}

namespace plinket::inspector {

void inspector_keyboard_window(Inspector& inspector);
// `focused`: the window (or one of its children) has focus.
void inspector_terminal_io_window(Inspector& inspector, runtime::Surface& surface, bool focused);

// "Seq\tKind\tDescription\n" and one line per event, oldest first, NUL
// after. The caller frees len + 1 bytes. OutOfMemory.
struct ExportText {
  char* text = nullptr;
  size_t len = 0;
};
Result<ExportText> inspector_export_io_events(const Allocator& allocator,
                                              const CircularBuffer<InspectorVtEvent>& ring);

// Copy: the export to the surface's clipboard as text/plain, unconfirmed.
void inspector_copy_io_events(Inspector& inspector, runtime::Surface& surface);
// Export to file: the export handed to the host as its action
// EXPORT_IO_EVENTS; a host that does not handle it is logged.
void inspector_send_io_events(Inspector& inspector, runtime::Surface& surface);

// The Terminal IO window's Clear: every event freed, numbering from 1.
void inspector_clear_io_events(Inspector& inspector);

// The Keyboard window's Clear.
void inspector_clear_key_events(Inspector& inspector);

// The Key column's colour: a hue from the key's value.
ImU32 inspector_key_color(input::Key key);

// The PTY column's text of a key's bytes, cut to `capacity` with its NUL.
void inspector_pty_text(std::span<const uint8_t> bytes, char* out, size_t capacity);

// J/Down (older) and K/Up (newer) from the current selection.
void inspector_move_selection(Inspector& inspector, bool older);

}  // namespace plinket::inspector
