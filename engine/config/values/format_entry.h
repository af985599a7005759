// The "key = value" lines of configuration output, written through the
// engine's byte writer.
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"

namespace plinket::config {

// The key, " = ", the value as given (no quoting) and a line feed.
Result<void> format_entry_string(std::string_view key, std::string_view value, ByteWriter& writer);

// The line of a key whose value is empty.
Result<void> format_entry_empty(std::string_view key, ByteWriter& writer);

}  // namespace plinket::config
