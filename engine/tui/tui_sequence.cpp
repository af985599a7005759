/*
 * Formats numbers and repeats text through `tui_write`, passing its errors on.
 */
#include "engine/tui/tui_sequence.h"

#include <charconv>

namespace plinket::tui {

Result<void> tui_write_decimal(ByteWriter& writer, int64_t value) {
  // The longest value, the lowest int64_t, takes 20 characters, so the conversion cannot run out
  // of room.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return tui_write(writer, {digits, size_t(end - digits)});
}

Result<void> tui_write_repeated(ByteWriter& writer, std::string_view text, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    if (auto written = tui_write(writer, text); !written) return written;
  }
  return {};
}

}  // namespace plinket::tui
