// A thread's stack keeps every page it ever reached: the toolkit's parse of
// its style sheet at start goes some 700 KiB deep on the main thread, and
// an idle window held those pages for its whole life.
#pragma once

#include <cstddef>

namespace orvane {

// Hands back the pages of the calling thread's stack that lie more than
// `keep` bytes below the caller's frame; touched again, they come back
// zeroed, as on a thread's first descent. The bytes handed back, 0 when the
// stack's mapping is not found.
size_t releaseStackPagesBelow(size_t keep);

}  // namespace orvane
