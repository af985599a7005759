/*
 * Copies text plus a closing zero into the caller's buffer, or fails before writing anything: a
 * capacity of 8 takes at most 7 bytes.
 */
#include "engine/terminal/kitty/fixed_buffer.h"

#include <cstring>

namespace plinket::terminal {

Result<std::string_view> fixed_buffer_copy_z(char* buffer, size_t capacity, std::string_view bytes) {
  if (bytes.size() >= capacity) return fail(Error::NoSpaceLeft);
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  return std::string_view(buffer, bytes.size());
}

}  // namespace plinket::terminal
