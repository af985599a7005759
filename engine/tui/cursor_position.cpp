/*
 * Builds the whole sequence in a stack buffer, then passes it to the writer in one call and
 * returns that call's result.
 */
#include "engine/tui/cursor_position.h"

#include <charconv>

namespace plinket::tui {

Result<void> write_cursor_position(ByteWriter& writer, uint16_t row, uint16_t column) {
  // Two five-digit numbers give the longest output, 2 + 5 + 1 + 5 + 1 = 14 bytes, so neither
  // conversion can run out of room.
  char buffer[16] = {'\x1b', '['};
  char* end = std::to_chars(buffer + 2, buffer + sizeof buffer, row).ptr;
  *end++ = ';';
  end = std::to_chars(end, buffer + sizeof buffer, column).ptr;
  *end++ = 'H';
  return byte_writer_write(writer, {reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(end - buffer)});
}

}  // namespace plinket::tui
