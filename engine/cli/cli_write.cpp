/*
 * Writes short formatted pieces through a ByteWriter, handing back the first write error.
 */
#include "engine/cli/cli_write.h"

namespace plinket::cli {

Result<void> write_with_parenthesis(ByteWriter& writer, std::string_view first, std::string_view second) {
  for (std::string_view part : {first, std::string_view(" ("), second, std::string_view(")\n")}) {
    if (auto r = byte_writer_write_text(writer, part); !r) return r;
  }
  return {};
}

// Only the last two decimal digits are kept: 7 gives "07", and 123 would give "23".
Result<void> write_two_digits(ByteWriter& writer, unsigned value) {
  const char digits[2] = {char('0' + value / 10 % 10), char('0' + value % 10)};
  return byte_writer_write_text(writer, std::string_view(digits, 2));
}

}  // namespace plinket::cli
