// The boolean words configuration values and switches accept.
#pragma once

#include <string_view>

#include "engine/base/error.h"

namespace plinket {

// "1" "t" "T" "true" and "0" "f" "F" "false", exactly; anything else InvalidValue.
Result<bool> parse_bool(std::string_view text);

}  // namespace plinket
