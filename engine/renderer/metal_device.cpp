/*
 * Opens the OpenGL device and turns what it reports into the record that buffers and textures
 * follow. The pointer from metal_choose_device goes into gpu_device_init, and gpu_device_deinit
 * releases it.
 */
#include "engine/renderer/metal_device.h"

#include <mutex>
#include <string>

#include "engine/base/log.h"
#include "engine/renderer/metal_log.h"

namespace plinket::renderer {

Result<orvane::metal::Device*> metal_choose_device() {
  std::string failure;
  orvane::metal::Device* device = orvane::metal::device_create(&failure);
  if (device == nullptr) {
    // The caller receives only an error code, so the reason has to reach the log here.
    log_error(kMetalScope, "no OpenGL device: {}", failure);
    return fail(Error::NoOpenGLDevice);
  }
  // The display is the process's: said once, with why earlier ways to it
  // were passed over.
  static std::once_flag once;
  // When several threads get here together, one logs and the others wait for it. The lambda runs
  // before call_once returns, so capturing the local pointer by reference is enough.
  std::call_once(once, [&] {
    const orvane::metal::DeviceInfo& info = orvane::metal::device_info(device);
    const std::string_view frames = info.shares_host_context ? "textures" : "read back";
    if (info.passed_over.empty()) {
      log_info(kMetalScope, "device display={} renderer={} frames={}", info.display, info.renderer, frames);
    } else {
      log_info(kMetalScope, "device display={} renderer={} frames={} passed over: {}", info.display,
               info.renderer, frames, info.passed_over);
    }
  });
  return device;
}

GpuDevice gpu_device_init(orvane::metal::Device* device) {
  const orvane::metal::DeviceInfo& info = orvane::metal::device_info(device);
  return GpuDevice{
      .device = device,
      .max_texture_size = info.max_texture_size,
      .storage_mode = static_cast<uint8_t>(info.unified_memory ? 0 : 1),
      .frames_shared = info.shares_host_context,
  };
}

void gpu_device_deinit(GpuDevice& device) {
  orvane::metal::device_release(device.device);
  // Back to the defaults, so the record no longer points at the released device.
  device = GpuDevice{};
}

}  // namespace plinket::renderer
