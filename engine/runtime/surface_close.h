// Closing a surface and the confirmation it needs: a surface never closes
// itself but asks the host, telling it whether the user should confirm
// first. Also the end of a pending key sequence, whose held-back writes
// then reach the program or are dropped.
#pragma once

#include "engine/runtime/surface.h"

namespace plinket::runtime {

// Read-only always asks; an exited child never does; otherwise
// "confirm-close-surface", where true asks unless the shell sits at a
// prompt (the alternate screen always asks).
bool surface_needs_confirm_quit(Surface& surface);

// The host decides whether and when the surface goes.
void surface_close_via_host(Surface& surface);

// `drop` frees the held-back writes instead of sending them; `release`
// also frees the list's storage.
void surface_end_key_sequence(Surface& surface, bool drop, bool release);

// Frees the held-back writes and the stack of active key tables without
// telling the host: the surface is going.
void surface_free_key_state(Surface& surface);

// OutOfMemory leaves the list as it was and the message with the caller.
Result<void> surface_hold_write(Surface& surface, const termio::TermioMessage& message);

}  // namespace plinket::runtime
