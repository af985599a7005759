// Small writers of control-sequence pieces that every part of the terminal
// UI toolkit uses: text, decimal numbers and repeated bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/byte_writer.h"

namespace plinket::tui {

inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kSt = "\x1b\\";

inline Result<void> tui_write(ByteWriter& writer, std::string_view text) {
  return byte_writer_write_text(writer, text);
}

// Decimal without leading zeros; negative numbers start with "-".
Result<void> tui_write_decimal(ByteWriter& writer, int64_t value);

// `text` written `count` times.
Result<void> tui_write_repeated(ByteWriter& writer, std::string_view text, uint32_t count);

}  // namespace plinket::tui
