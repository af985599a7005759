// Small pieces of text that several actions' listings share: a name with a
// note in parentheses, and two-digit fields of dates and times.
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"

namespace plinket::cli {

// `first`, " (", `second`, ")" and a line feed.
Result<void> write_with_parenthesis(ByteWriter& writer, std::string_view first, std::string_view second);

// A value below 100 as two digits, "07" for 7.
Result<void> write_two_digits(ByteWriter& writer, unsigned value);

}  // namespace plinket::cli
