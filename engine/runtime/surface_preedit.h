// The input method's uncommitted composition on a surface: decoded into
// cells (zero-width codepoints dropped, wide ones marked) that the
// renderer draws at the cursor. Changed under the terminal mutex, since the
// renderer copies it in its frame update.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// None clears it. InvalidUtf8 or OutOfMemory leave no preedit (the old
// one is gone either way).
Result<void> surface_set_preedit(Surface& surface, std::optional<std::string_view> text);

// Frees the stored composition; for the surface's teardown.
void surface_preedit_free(Surface& surface);

}  // namespace plinket::runtime
