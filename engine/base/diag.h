// Pieces of diagnostic texts that the command-line actions print and the
// configuration's argument parser stores.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"

namespace plinket {

// invalid value "VALUE", or invalid value "null" without a value.
Result<void> diag_write_invalid_value(ByteWriter& writer, std::optional<std::string_view> value);

}  // namespace plinket
