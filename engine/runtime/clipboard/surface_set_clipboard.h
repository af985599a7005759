// Handing MIME-typed contents to the host's write-clipboard callback: the
// surface never writes a clipboard itself.
#pragma once

#include <span>

#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/terminal/osc/clipboard.h"

namespace plinket::runtime {

struct Surface;

// Each MIME type needs a NUL after it; the host copies what it needs during
// the call. With `confirm` the host asks the user before writing.
// OutOfMemory when the C entries cannot be had (the host is not called).
Result<void> surface_set_clipboard(Surface& surface, plinket_clipboard_e clipboard,
                                   std::span<const terminal::ClipboardContent> contents, bool confirm);

}  // namespace plinket::runtime
