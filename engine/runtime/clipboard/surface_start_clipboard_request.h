// Starting a clipboard request: the engine never reads a clipboard itself,
// so a paste, an OSC 52 read or a kitty read becomes a request that the
// host's read-clipboard callback takes and completes later (or at once).
// A kitty write reads nothing and completes here, asking the user through
// the confirm callback when the configuration says so.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/runtime/surface_paste.h"

namespace plinket::runtime {

struct Surface;

// `request` is the payload and kind before allocation (a kitty request's
// payload is its parsed record). Returns the host's read result: 0 when the
// host took the request, which it may have completed before returning;
// otherwise the request was freed, but a kitty record stays the caller's.
// A kitty write that gets 0 owns its record from then on. OutOfMemory
// when the request cannot be allocated (a kitty record stays the caller's). Main thread, terminal
// mutex not held.
Result<uint32_t> surface_start_clipboard_request(Surface& surface, plinket_clipboard_e clipboard,
                                                 ClipboardHostRequest request);

}  // namespace plinket::runtime
