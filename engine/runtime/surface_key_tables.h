// The stack of key tables a surface has activated: bindings looked up
// before the root set, from the top down. At most eight tables; a table
// activated "once" goes as soon as one of its bindings is used.
#pragma once

#include <string_view>

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

inline constexpr uint32_t kKeyTableDepthMax = 8;

// Not performed (false) when the configuration has no such table, when it
// is already on top, or when the stack is full (logged). OutOfMemory
// leaves the stack as it was. The host is told, whatever it answers.
Result<bool> surface_activate_key_table(Surface& surface, std::string_view name, bool once);

// Pops the top table, releasing the storage once empty; not performed
// when none is active.
bool surface_deactivate_key_table(Surface& surface);

}  // namespace plinket::runtime
