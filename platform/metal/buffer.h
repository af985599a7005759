// GPU buffers: a fixed length of bytes the CPU writes through a persistent
// mapping and the GPU reads. With shared storage the mapping is coherent;
// with managed storage (a device with memory of its own) every written range
// is flushed before the GPU reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvane::metal {

enum class StorageMode : uint8_t { shared = 0, managed = 1 };

// `contents` stays valid until the buffer is released; `flushes` counts the
// ranges sent to the GPU explicitly.
struct Buffer {
  uint32_t name = 0;
  size_t length = 0;
  StorageMode storage = StorageMode::shared;
  uint8_t* contents = nullptr;
  uint64_t flushes = 0;
};

// None when the driver refuses the storage or its mapping. Length 0 is one
// byte, as a buffer of nothing cannot be mapped.
std::optional<Buffer> buffer_create(size_t length, StorageMode storage);
// Makes CPU writes of [offset, offset + length) visible to the GPU; nothing
// to do for shared storage.
void buffer_did_modify_range(Buffer& buffer, size_t offset, size_t length);
void buffer_release(Buffer& buffer);

}  // namespace orvane::metal
