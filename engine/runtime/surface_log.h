// The fixed log lines that several surface operations share: a hyperlinked
// cell whose URI is missing, an OSC 52 read refused by the configuration,
// and the two failures after clearing the selection of a copy. One routine
// per line, so that every caller writes the same words.
#pragma once

#include "engine/base/error.h"

namespace plinket::runtime {

// Link hover, link clicks and copying a link's URL.
void surface_log_hyperlink_uri_missing();
// An OSC 52 read refused by "clipboard-read".
void surface_log_clipboard_read_denied();
// "selection-clear-on-copy": clearing the selection, then waking the
// renderer.
void surface_log_clear_selection_failed(Error error);
void surface_log_queue_render_failed(Error error);

}  // namespace plinket::runtime
