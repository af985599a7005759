#include "engine/renderer/renderer_warm_up.h"

#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_log.h"
#include "engine/renderer/metal_pipelines.h"
#include "platform/metal/device.h"

namespace plinket::renderer {

namespace {

// Quiet when there is no device: the warm-up is only ever a head start.
orvane::metal::Device* quiet_device() { return orvane::metal::device_create(nullptr); }

}  // namespace

Result<void> metal_warmup_pipelines(PixelFormat pixel_format) {
  auto pipelines = metal_pipelines_init(c_allocator(), {}, pixel_format);
  if (!pipelines) return fail(pipelines.error());
  auto built = pipelines_build_all(*pipelines);
  pipelines_deinit(*pipelines);
  return built;
}

void* metal_warmup_thread_main(void*) {
  SignalStack stack = signal_stack_install();
  if (orvane::metal::Device* device = quiet_device()) {
    if (orvane::metal::device_begin_drawing(device)) {
      for (PixelFormat format : {PixelFormat::bgra8_unorm_srgb, PixelFormat::bgra8_unorm}) {
        if (auto warmed = metal_warmup_pipelines(format); !warmed) {
          log_warn(kMetalScope, "metal warmup shader init failed err={}", warmed.error());
        }
      }
      orvane::metal::device_end_drawing(device);
    }
    orvane::metal::device_release(device);
  }
  signal_stack_remove(stack);
  return nullptr;
}

}  // namespace plinket::renderer
