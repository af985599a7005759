// An owned, growable run of bytes (pointer, length, capacity) whose memory
// comes from an allocator the owner passes on every call: the terminal's
// title and working directory and the protocol buffers use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

// Invariant: length <= capacity; data is null exactly when capacity is 0.
struct ByteList {
  uint8_t* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};

inline std::span<const uint8_t> byte_list_bytes(const ByteList& list) { return {list.data, list.length}; }
inline std::string_view byte_list_text(const ByteList& list) {
  return {reinterpret_cast<const char*>(list.data), list.length};
}

// Room for at least `capacity` bytes; OutOfMemory leaves the list as it was.
Result<void> byte_list_reserve(ByteList& list, const Allocator& allocator, size_t capacity);

// Appends the bytes, growing by half again plus 128 bytes when full.
Result<void> byte_list_append(ByteList& list, const Allocator& allocator, std::span<const uint8_t> bytes);

// Empties the list and keeps its memory.
inline void byte_list_clear(ByteList& list) { list.length = 0; }

// Gives the memory back; the list is empty afterwards.
void byte_list_free(ByteList& list, const Allocator& allocator);

}  // namespace plinket::terminal
