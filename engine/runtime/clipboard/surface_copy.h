// Copying to the clipboard: a selection in one of four formats (plain
// text, text with VT sequences, HTML, or plain text and HTML together) to
// one or two clipboards, and the binding actions that copy the selection,
// the link under the pointer or the title.
#pragma once

#include <span>

#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/plinket.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

struct Surface;

// Formats the selection once per MIME entry of the format, then hands the
// entries to each clipboard in order. A formatter error is returned before
// any clipboard is touched; a clipboard whose entries cannot be built is
// logged and skipped. Terminal mutex held.
Result<void> surface_copy_selection_to_clipboard(Surface& surface, const terminal::Selection& selection,
                                                 std::span<const plinket_clipboard_e> clipboards,
                                                 input::CopyFormat format);

// The binding action copy_to_clipboard: false (not performed) without a
// selection; clears the selection afterwards when the configuration says
// so. Takes the terminal mutex.
Result<bool> surface_copy_to_clipboard(Surface& surface, input::CopyFormat format);

// copy_url_to_clipboard: the link under the pointer as one "text/plain"
// entry; false while the pointer is over no link, else performed (a
// failure is logged).
// Takes the terminal mutex.
bool surface_copy_url_to_clipboard(Surface& surface);

// copy_title_to_clipboard: the host copies the title itself; true when it
// handled the action.
bool surface_copy_title_to_clipboard(Surface& surface);

}  // namespace plinket::runtime
