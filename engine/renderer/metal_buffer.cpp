/*
 * Makes, fills and releases GPU buffers whose storage follows the device. A sync regrows a buffer
 * that is too short, then copies into its contents and reports the written range. The record keeps
 * its resource options, so regrowing needs no device.
 */
#include "engine/renderer/metal_buffer.h"

#include <cstring>
#include <optional>

#include "engine/base/log.h"
#include "engine/renderer/metal_log.h"

namespace plinket::renderer {
namespace {

Result<orvane::metal::Buffer> make_buffer(uint8_t resource_options, size_t length) {
  std::optional<orvane::metal::Buffer> buffer =
      orvane::metal::buffer_create(length, resource_options_storage(resource_options));
  if (!buffer) {
    log_error(kMetalScope, "cannot make a GPU buffer of {} bytes", length);
    return fail(Error::OpenGLFailed);
  }
  return *buffer;
}

}  // namespace

void log_buffer_contents_null() { log_warn(kMetalScope, "buffer contents ptr is null"); }

Result<GpuBuffer> gpu_buffer_init(const GpuDevice& device, GpuBufferSize size) {
  const uint8_t options = gpu_device_resource_options(device);
  auto buffer = make_buffer(options, size.initial_length);
  if (!buffer) return fail(buffer.error());
  // Item sizes are divisors here and in each sync, so they must not be 0.
  return GpuBuffer{options, size.item_size, *buffer, size.initial_length / size.item_size};
}

Result<void> gpu_buffer_sync(GpuBuffer& buffer, std::span<const uint8_t> bytes) {
  const size_t count = bytes.size() / buffer.item_size;
  if (buffer.buffer.length < bytes.size()) {
    // Eleven 32-byte items do not fit 320 bytes, so the new buffer takes 2 * 11 * 32 = 704. Old
    // contents are not carried over, because the copy below starts at offset 0.
    auto grown = make_buffer(buffer.resource_options, 2 * count * size_t{buffer.item_size});
    if (!grown) return fail(grown.error());
    orvane::metal::buffer_release(buffer.buffer);
    buffer.buffer = *grown;
    buffer.capacity = 2 * count;
  }
  if (buffer.buffer.contents == nullptr) {
    log_buffer_contents_null();
    return fail(Error::OpenGLFailed);
  }
  // An empty span may hold a null pointer, which memcpy must not be given.
  if (bytes.empty()) return {};
  std::memcpy(buffer.buffer.contents, bytes.data(), bytes.size());
  orvane::metal::buffer_did_modify_range(buffer.buffer, 0, bytes.size());
  return {};
}

void gpu_buffer_deinit(GpuBuffer& buffer) {
  orvane::metal::buffer_release(buffer.buffer);
  buffer = GpuBuffer{};
}

}  // namespace plinket::renderer
