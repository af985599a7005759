// `window-decoration`: its enumeration (auto, client, server, none), which
// also takes the boolean words.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// The value of EnumKind::window_decoration. Absent or true: auto; false:
// none; else an exact name, or InvalidValue.
Result<uint8_t> parse_window_decoration(ValueText text);

}  // namespace plinket::config
