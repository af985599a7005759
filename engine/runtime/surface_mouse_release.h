// The left button's release: the end of a drag (the selection auto-scroll
// stops), copy-on-select, opening the link under a click that did not move
// (a matched relative path resolved against the program's working
// directory when it exists there), and a click into the shell's prompt.
#pragma once

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// True when the release was consumed. Takes the terminal mutex.
Result<bool> surface_mouse_release(Surface& surface);

}  // namespace plinket::runtime
