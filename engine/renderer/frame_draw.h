// Drawing one frame: the GPU side of a surface's renderer (device, colour
// format, pipelines, swap chain, the layer the frames are shown in, the
// custom shaders' globals) and `renderer_draw_frame`, which turns the
// renderer's frame state and the rebuilt cells into one frame: it decides
// whether a frame is needed, takes a slot, brings the slot's GPU copies up
// to date, encodes the passes in order, commits, and on completion shows
// the frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/frame_layer.h"
#include "engine/renderer/frame_rows.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pipelines.h"
#include "engine/renderer/renderer.h"
#include "engine/renderer/shader_globals.h"
#include "engine/renderer/swap_chain.h"
#include "platform/metal/render_pass.h"

namespace plinket::renderer {

// The background image as the draw finds it.
enum class BackgroundState : uint8_t { none, not_ready, ready };

// What the image code gives the frame draw; a null hook does nothing, so
// the frame draws without images.
struct FrameImageHooks {
  void* ctx = nullptr;
  // Frees unloaded terminal images and uploads pending ones (failures are
  // logged; the frame goes on).
  void (*upload)(void* ctx, Renderer& renderer, const GpuDevice& device) = nullptr;
  // The background-image slot; an error ends the frame.
  Result<void> (*upload_background)(void* ctx, Renderer& renderer, const GpuDevice& device) = nullptr;
  BackgroundState (*background)(void* ctx, Renderer& renderer, const orvane::metal::Texture** texture) = nullptr;
  // One layer's placements (0 below the cell backgrounds, 1 between them and
  // the text, 2 above the text, 3 the overlay).
  void (*draw_placements)(void* ctx, Renderer& renderer, Pipelines& pipelines,
                          orvane::metal::RenderPass& pass, uint8_t layer) = nullptr;
  bool (*overlay)(void* ctx, Renderer& renderer) = nullptr;
};

// Invariants: everything but `layer` and `unhealthy` is touched only under
// the renderer's draw_mutex; `cells` is the rebuild whose store is drawn.
struct FrameDraw {
  Allocator allocator = c_allocator();
  GpuDevice device;
  BlendingMode blending = BlendingMode::native;
  std::optional<Pipelines> pipelines;
  SwapChain chain;
  FrameLayer layer;
  Globals globals;
  ShaderClock clock;
  uint32_t width = 0;  // the drawable size last recorded
  uint32_t height = 0;
  const CellRebuild* cells = nullptr;
  std::span<CellText> text_scratch;  // the text lists end to end; grows only
  // The rows of the frame about to be drawn, of what each slot's target
  // holds (its frame's pixels where they are read back), of what the
  // chain's spare texture holds, and of the frame shown last (with its
  // serial; 0 for none).
  FrameRows next_rows;
  FrameRows slot_rows[kSwapChainSlots];
  FrameRows spare_rows;
  FrameRows presented_rows;
  uint64_t presented_serial = 0;
  // The frame shown before the one presented (a blink's other frame).
  uint64_t presented_before_serial = 0;
  std::atomic<bool> unhealthy{false};
  bool device_chosen = false;  // a device was looked for (once)
  // Pipelines were built since the last frame completed: the compiler's
  // memory goes back once one has.
  bool built_since_frame = false;
  FrameImageHooks images;
};

struct DrawResult {
  bool skipped = false;
};

// Takes over the device; without one, the first draw chooses one (and
// every draw fails with NoOpenGLDevice when there is none).
void frame_draw_init(FrameDraw& draw, const Allocator& allocator, orvane::metal::Device* device);
void frame_draw_deinit(FrameDraw& draw);

// One frame; the caller holds the renderer's draw_mutex. A synchronous draw
// never skips and shows its frame before it returns.
Result<DrawResult> renderer_draw_frame(FrameDraw& draw, Renderer& renderer, bool synchronous);

// A committed frame's completion: shows it unless the GPU failed, reports a
// change of health, gives the slot back.
void frame_completed(FrameDraw& draw, Renderer& renderer, FrameState& slot, bool synchronous, bool failed);

// Completes every frame in flight, oldest first, each waited for within a
// bound (a frame that overruns it counts as failed).
void frame_draw_complete_in_flight(FrameDraw& draw, Renderer& renderer);

// With draw_mutex held: waits out the frames in flight and frees the swap
// chain; the pipelines too once the renderer is no longer active.
void frame_draw_release_frame_resources(FrameDraw& draw, Renderer& renderer);

// With draw_mutex held, once drawing settled (and as a frame is shown
// again): the slots whose frames are shown neither now nor just before,
// and that nobody else holds, let their targets go; drawn into again, each
// makes a new one. Whether one went.
bool frame_draw_release_unshown_frames(FrameDraw& draw);

// With draw_mutex held, after the font grid was replaced: every slot
// uploads both atlases again.
void frame_draw_font_grid_changed(FrameDraw& draw);

// Custom-shader animation asks for frames: shaders present and the mode is
// always, or true while focused.
bool frame_custom_animation_active(const Renderer& renderer);

}  // namespace plinket::renderer
