/*
 * Grows, fills and frees a ByteList: append works out the new size and leaves the growing to
 * reserve, which changes the list only once the new memory is there, so a failed append leaves it
 * as it was.
 */
#include "engine/terminal/containers/byte_list.h"

#include <cstring>

namespace plinket::terminal {

Result<void> byte_list_reserve(ByteList& list, const Allocator& allocator, size_t capacity) {
  if (capacity <= list.capacity) return {};
  void* grown = list.data == nullptr ? allocator.alloc(capacity, 1)
                                     : allocator.realloc(list.data, list.capacity, 1, capacity);
  if (grown == nullptr) return fail(Error::OutOfMemory);
  list.data = static_cast<uint8_t*>(grown);
  list.capacity = capacity;
  return {};
}

Result<void> byte_list_append(ByteList& list, const Allocator& allocator, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  // Holding the total to SIZE_MAX / 2 keeps needed + needed / 2 + 128 from wrapping.
  if (bytes.size() > SIZE_MAX / 2 - list.length) return fail(Error::OutOfMemory);
  size_t needed = list.length + bytes.size();
  if (needed > list.capacity) {
    // A first append of 10 bytes reserves 10 + 5 + 128 = 143.
    if (Result<void> grown = byte_list_reserve(list, allocator, needed + needed / 2 + 128); !grown) return grown;
  }
  std::memcpy(list.data + list.length, bytes.data(), bytes.size());
  list.length = needed;
  return {};
}

void byte_list_free(ByteList& list, const Allocator& allocator) {
  allocator.free(list.data, list.capacity, 1);
  list = ByteList{};
}

}  // namespace plinket::terminal
