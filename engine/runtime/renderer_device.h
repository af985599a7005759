// The renderer device every surface of the app shares. The app only keeps
// and releases it: the first surface that draws makes it.
#pragma once

#include "engine/base/allocator.h"

namespace plinket::runtime {

// `device` is the renderer's own handle, released by `release`.
struct RendererDevice {
  void* device = nullptr;
  void (*release)(void* device) = nullptr;
};

// Null is ignored.
inline void renderer_device_release(RendererDevice* device, const Allocator& allocator) {
  if (device == nullptr) return;
  if (device->release != nullptr) device->release(device->device);
  allocator.destroy(device);
}

}  // namespace plinket::runtime
