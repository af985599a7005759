// Refusing a clipboard request the host held: the program gets the answer
// its kind calls for (an empty OSC 52 reply, a kitty EPERM), so that a
// program waiting on the clipboard does not hang; a paste sends nothing.
#pragma once

#include "engine/runtime/surface_paste.h"

namespace plinket::runtime {

struct Surface;

// Answers the program and frees a kitty request's parsed record; the
// request itself stays the caller's. A failed answer is logged.
void surface_deny_clipboard_request(Surface& surface, const ClipboardHostRequest& request);

}  // namespace plinket::runtime
