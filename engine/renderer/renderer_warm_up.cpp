/*
 * Links the pipelines of a first frame, draws one tiny frame with them and gives the resources
 * back. The thread body takes over its settings and passes a callback to the device layer, which
 * runs the warm-up with the device. The warm-up then makes a few small textures and buffers, draws
 * once and waits for the GPU before it releases them, even when one of these steps failed. An
 * error travels back as a Result and ends as a log warning.
 */
#include "engine/renderer/renderer_warm_up.h"

#include <array>

#include "engine/base/allocator.h"
#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/renderer/cell_contents.h"
#include "engine/renderer/metal_atlas.h"
#include "engine/renderer/metal_buffer.h"
#include "engine/renderer/metal_log.h"
#include "engine/renderer/metal_pipelines.h"
#include "engine/renderer/metal_texture.h"
#include "engine/renderer/metal_uniforms.h"
#include "platform/metal/fence.h"
#include "platform/metal/render_pass.h"

namespace plinket::renderer {

namespace gl = orvane::metal;

namespace {

// The target's side in pixels; half of it is the cell width, so two cells of 8 by 16 fill the 16
// by 16 target.
constexpr uint32_t kSide = 16;
// Two seconds. The bound turns a GPU that never finishes into an error instead of a thread that
// never ends.
constexpr uint64_t kDrawWaitNs = 2'000'000'000;

// What a frame binds, as the frame draw makes it: one cell of text on a
// background, the atlases in their formats.
struct WarmFrame {
  GpuTexture target;
  GpuTexture grayscale;
  GpuTexture color;
  GpuBuffer uniforms;
  GpuBuffer cell_bg;
  GpuBuffer text;
};

// Also runs on a frame that make left half filled or that was never filled at all, so it relies on
// the deinit calls accepting default-constructed members.
void release(WarmFrame& frame) {
  for (GpuTexture* texture : {&frame.target, &frame.grayscale, &frame.color}) texture_deinit(*texture);
  for (GpuBuffer* buffer : {&frame.uniforms, &frame.cell_bg, &frame.text}) gpu_buffer_deinit(*buffer);
}

// Each resource goes into the frame as soon as it exists, and the first failure returns at once.
// Whatever was made by then stays in the frame, and the caller must release it on failure as well
// as on success.
Result<void> make(WarmFrame& frame, const GpuDevice& device, BlendingMode blending) {
  const std::array<uint8_t, 4> texel{255, 255, 255, 255};
  auto target = texture_init(device, blending_color_pixel_format(blending), kSide, kSide, std::nullopt);
  if (!target) return fail(target.error());
  frame.target = *target;
  // This atlas gets only the first byte of the texel, the colour one below all four.
  auto grayscale = texture_init(device, atlas_pixel_format(font::AtlasFormat::grayscale), 1, 1,
                                std::span(texel).first(1));
  if (!grayscale) return fail(grayscale.error());
  frame.grayscale = *grayscale;
  auto color = texture_init(device, atlas_pixel_format(font::AtlasFormat::color), 1, 1, std::span(texel));
  if (!color) return fail(color.error());
  frame.color = *color;
  const Uniforms uniforms = uniforms_init(UniformsSetup{.width = kSide,
                                                        .height = kSide,
                                                        .cell_width = kSide / 2,
                                                        .cell_height = kSide,
                                                        .columns = 2,
                                                        .rows = 1,
                                                        .blending = blending});
  // One background for each cell of the grid: 2 columns by 1 row.
  const std::array<CellBg, 2> cells{};
  CellText text;
  text.glyph_size[0] = 1;
  text.glyph_size[1] = 1;
  text.bearings[1] = 1;
  text.color[3] = 255;
  // Each pair holds a pointer to the frame's own member, so the assignment in the loop lands in
  // the frame although the pair itself is a copy.
  for (auto [buffer, size] : {std::pair{&frame.uniforms, kUniformsBufferSize}, {&frame.cell_bg, kCellBgBufferSize},
                              {&frame.text, kCellTextBufferSize}}) {
    auto made = gpu_buffer_init(device, size);
    if (!made) return fail(made.error());
    *buffer = *made;
  }
  if (auto synced = gpu_buffer_sync_items<Uniforms>(frame.uniforms, std::span(&uniforms, 1)); !synced) return synced;
  if (auto synced = gpu_buffer_sync_items<CellBg>(frame.cell_bg, cells); !synced) return synced;
  return gpu_buffer_sync_items<CellText>(frame.text, std::span(&text, 1));
}

void bind_cells(gl::RenderPass& pass, const WarmFrame& frame) {
  gl::render_pass_set_uniform_buffer(pass, 1, frame.uniforms.buffer, sizeof(Uniforms));
  gl::render_pass_set_storage_buffer(pass, 2, frame.cell_bg.buffer, frame.cell_bg.buffer.length);
}

// The first frame's passes: its background where a clear does not paint
// it, then its text.
Result<void> draw(const Pipelines& pipelines, WarmFrame& frame, bool background_pass) {
  auto pass = gl::render_pass_begin(frame.target.texture, gl::ClearColor{});
  if (!pass) return fail(Error::OpenGLFailed);
  bind_cells(*pass, frame);
  if (background_pass) {
    gl::render_pass_set_pipeline(*pass, pipelines.bg_color);
    bind_cells(*pass, frame);
    gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
  }
  gl::render_pass_set_pipeline(*pass, pipelines.cell_text);
  gl::render_pass_set_vertex_buffer(*pass, frame.text.buffer, 0);
  bind_cells(*pass, frame);
  gl::render_pass_set_texture(*pass, 0, frame.grayscale.texture);
  gl::render_pass_set_texture(*pass, 1, frame.color.texture);
  gl::render_pass_draw(*pass, gl::Primitive::triangle_strip, 4, 1);
  gl::render_pass_end(*pass);
  gl::Fence fence = gl::fence_insert();
  // Waiting here means the draw has finished before the caller releases the textures and buffers
  // it reads. The fence is released before the status is tested, so a timeout does not leak it.
  const gl::FenceStatus status = gl::fence_wait(fence, kDrawWaitNs);
  gl::fence_release(fence);
  if (status != gl::FenceStatus::completed) return fail(Error::OpenGLFailed);
  return {};
}

// The device callback has a single untyped argument, so the settings going in and the result
// coming out share one struct.
struct Work {
  MetalWarmup warmup;
  Result<void> result;
};

void warm_up(gl::Device* device, void* work) {
  auto& own = *static_cast<Work*>(work);
  own.result = metal_warmup_pipelines(gpu_device_init(device), own.warmup);
}

}  // namespace

Result<void> metal_warmup_pipelines(const GpuDevice& device, const MetalWarmup& warmup) {
  const bool background_pass = warmup.blending != BlendingMode::native;
  auto pipelines = metal_pipelines_init(c_allocator(), {}, blending_color_pixel_format(warmup.blending));
  if (!pipelines) return fail(pipelines.error());
  // From here each step runs only if the ones before it succeeded, and the first error is kept.
  // The releases below are outside that chain and run either way.
  Result<void> built = pipelines_build(*pipelines, BuiltInPipeline::cell_text);
  if (built && background_pass) built = pipelines_build(*pipelines, BuiltInPipeline::bg_color);
  WarmFrame frame;
  if (built) built = make(frame, device, warmup.blending);
  if (built) built = draw(*pipelines, frame, background_pass);
  release(frame);
  // The group keeps the programs for the first frame; the compiler's
  // built-in functions would otherwise stay with the context for good.
  pipelines_deinit(*pipelines);
  gl::pipeline_compiler_release();
  return built;
}

void* metal_warmup_thread_main(void* argument) {
  SignalStack stack = signal_stack_install();
  Work work;
  // The settings are copied before they are destroyed, and must have come from this same
  // allocator. A null argument leaves the default, native blending.
  if (argument != nullptr) {
    work.warmup = *static_cast<MetalWarmup*>(argument);
    c_allocator().destroy(static_cast<MetalWarmup*>(argument));
  }
  // Quiet when there is no device or a surface has it already: the
  // warm-up is only ever a head start.
  if (gl::device_work_on_first(warm_up, &work) && !work.result) {
    log_warn(kMetalScope, "opengl warmup shader init failed err={}", work.result.error());
  }
  signal_stack_remove(stack);
  return nullptr;
}

}  // namespace plinket::renderer
