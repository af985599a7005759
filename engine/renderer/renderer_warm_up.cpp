#include "engine/renderer/renderer_warm_up.h"

#include "engine/base/allocator.h"
#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/renderer/metal_log.h"
#include "engine/renderer/metal_pipelines.h"
#include "platform/metal/device.h"

namespace plinket::renderer {

namespace {

void warm_up(void* warmup) {
  if (auto warmed = metal_warmup_pipelines(*static_cast<const MetalWarmup*>(warmup)); !warmed) {
    log_warn(kMetalScope, "metal warmup shader init failed err={}", warmed.error());
  }
}

}  // namespace

Result<void> metal_warmup_pipelines(const MetalWarmup& warmup) {
  // A program serves every colour format: one build is enough.
  auto pipelines = metal_pipelines_init(c_allocator(), {}, PixelFormat::bgra8_unorm_srgb);
  if (!pipelines) return fail(pipelines.error());
  Result<void> built = pipelines_build(*pipelines, BuiltInPipeline::cell_text);
  if (built && warmup.linear_blending) built = pipelines_build(*pipelines, BuiltInPipeline::bg_color);
  // The group keeps the programs for the first frame; the compiler's
  // built-in functions would otherwise stay with this context for good.
  pipelines_deinit(*pipelines);
  orvane::metal::pipeline_compiler_release();
  return built;
}

void* metal_warmup_thread_main(void* argument) {
  SignalStack stack = signal_stack_install();
  MetalWarmup warmup;
  if (argument != nullptr) {
    warmup = *static_cast<MetalWarmup*>(argument);
    c_allocator().destroy(static_cast<MetalWarmup*>(argument));
  }
  // Quiet when there is no device or a surface has it already: the
  // warm-up is only ever a head start.
  orvane::metal::device_work_on_first(warm_up, &warmup);
  signal_stack_remove(stack);
  return nullptr;
}

}  // namespace plinket::renderer
