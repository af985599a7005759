// Growable GPU arrays of fixed-size items: the uniforms, the text-cell
// instances, the cell backgrounds, the background-image instance and the
// custom shaders' globals of each frame slot. A buffer grows to twice the
// items a frame needs and never shrinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/base/error.h"
#include "engine/renderer/metal_device.h"
#include "platform/metal/buffer.h"

namespace plinket::renderer {

struct GpuBufferSize {
  uint32_t item_size = 0;       // bytes
  uint32_t initial_length = 0;  // bytes
};

inline constexpr GpuBufferSize kUniformsBufferSize{144, 144};
inline constexpr GpuBufferSize kCellTextBufferSize{32, 32};
inline constexpr GpuBufferSize kCellBgBufferSize{4, 4};
inline constexpr GpuBufferSize kBgImageBufferSize{8, 8};
inline constexpr GpuBufferSize kGlobalsBufferSize{4496, 4496};

// `capacity` counts items: buffer.length / item_size.
struct GpuBuffer {
  uint8_t resource_options = 1;
  uint32_t item_size = 0;
  orvane::metal::Buffer buffer;
  size_t capacity = 0;
};

// OpenGLFailed when the buffer cannot be made.
Result<GpuBuffer> gpu_buffer_init(const GpuDevice& device, GpuBufferSize size);
// Copies `bytes` (a whole number of items) to the start of the buffer,
// replacing it first by one of twice the items when it is too short, and
// flushes what was written on managed storage. OpenGLFailed when a new
// buffer cannot be made or has no contents (logged).
Result<void> gpu_buffer_sync(GpuBuffer& buffer, std::span<const uint8_t> bytes);
void gpu_buffer_deinit(GpuBuffer& buffer);

template <typename T>
requires std::is_trivially_copyable_v<T> Result<void> gpu_buffer_sync_items(GpuBuffer& buffer,
                                                                            std::span<const T> items) {
  return gpu_buffer_sync(buffer, {reinterpret_cast<const uint8_t*>(items.data()), items.size_bytes()});
}

// Logs the "buffer contents ptr is null" warning.
void log_buffer_contents_null();

}  // namespace plinket::renderer
