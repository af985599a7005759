// The GPU device record of a surface: the OpenGL layer's device with the
// limits and storage mode that every buffer and texture of the renderer
// follows. The device is its own command queue.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "platform/metal/buffer.h"
#include "platform/metal/device.h"

namespace plinket::renderer {

// `storage_mode`: 1 (managed, written ranges flushed) on a device with memory
// of its own, 0 (shared) on one that shares the CPU's.
struct GpuDevice {
  orvane::metal::Device* device = nullptr;
  uint32_t max_texture_size = 8192;
  uint8_t storage_mode = 0;
  // Its objects are the toolkit's too: frames reach the toolkit as
  // textures, never read back.
  bool frames_shared = false;
};

// Resource options of every buffer and texture: the storage mode in bits
// 4-7, the write-combined CPU cache mode (1) in bits 0-3.
constexpr uint8_t gpu_device_resource_options(const GpuDevice& device) {
  return static_cast<uint8_t>(device.storage_mode * 16 + 1);
}

constexpr orvane::metal::StorageMode resource_options_storage(uint8_t options) {
  return (options >> 4) == 1 ? orvane::metal::StorageMode::managed : orvane::metal::StorageMode::shared;
}

// A device for a new surface, on the process's one OpenGL context. Logs why
// and fails with NoOpenGLDevice when there is none.
Result<orvane::metal::Device*> metal_choose_device();

// Reads the limits of a device the record takes over.
GpuDevice gpu_device_init(orvane::metal::Device* device);
void gpu_device_deinit(GpuDevice& device);

}  // namespace plinket::renderer
