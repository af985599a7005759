// The swap chain of a surface's frames: three slots, each with the GPU
// copies one frame needs and the target it is drawn into, and a counting
// semaphore that bounds the frames in flight to three. A slot is taken by
// waiting on the semaphore and given back when its frame has completed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/base/error.h"
#include "engine/renderer/metal_buffer.h"
#include "engine/renderer/metal_custom_shader_state.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pixel_format.h"
#include "engine/renderer/metal_render_target.h"
#include "engine/renderer/metal_texture.h"
#include "platform/metal/fence.h"
#include "platform/metal/render_pass.h"

namespace plinket::renderer {

inline constexpr uint32_t kSwapChainSlots = 3;

// A frame committed and not yet completed: the fence after its commands,
// and the submission order, so that the oldest completes first. `waited`:
// how the wait on the fence ended, once waited on outside a drawing scope.
struct FrameInFlight {
  orvane::metal::Fence fence;
  uint64_t order = 0;
  std::optional<orvane::metal::FenceStatus> waited;
};

struct FrameState {
  GpuBuffer uniforms;
  GpuBuffer text;
  GpuBuffer cell_bg;
  GpuBuffer bg_image;
  uint64_t bg_image_version = 0;  // background-image parameters last written
  RenderTarget target;
  uint64_t target_generation = 0;  // pipeline generation the target was made for
  std::optional<CustomShaderState> custom;
  std::optional<FrameInFlight> in_flight;
  // What the target holds was drawn from inputs with this key; none when
  // they are not known (custom shaders, images, a failed draw).
  std::optional<uint64_t> content_key;
  // The pixel rows of the frame in flight that were drawn into the texture
  // (the rest held the frame already), and those read back into the frame
  // (the rest held the frame already there); none: all of them.
  std::optional<orvane::metal::TargetRows> drawn_rows;
  std::optional<orvane::metal::TargetRows> read_rows;
};

// Permits under a mutex; the completion side may run on any thread.
struct FrameSemaphore {
  std::mutex mutex;
  std::condition_variable available;
  uint32_t permits = 0;
};

struct SwapChain {
  FrameState slots[kSwapChainSlots];
  // The atlases, one copy for the slots: a context runs its commands in
  // order, so an upload comes after the frames drawn with the atlas before.
  GpuTexture grayscale;
  GpuTexture color;
  uint64_t grayscale_modified = 0;  // atlas counter last uploaded
  uint64_t color_modified = 0;
  // Where frames are read back, the texture the next slot draws into.
  GpuTexture spare;
  uint8_t index = 0;  // the next slot: 0, 1, 2, 0 ...
  FrameSemaphore semaphore;
  uint64_t submitted = 0;
  bool built = false;
};

// Makes the 1 x 1 atlases and the three slots (initial buffer lengths, a
// 1 x 1 target, custom-shader state when `custom_shaders`), three permits,
// index 0. A failure releases what was made and leaves the chain unbuilt.
Result<void> swap_chain_build(SwapChain& chain, const GpuDevice& device, BlendingMode blending,
                              bool custom_shaders, uint64_t pipeline_generation);

// Gives one permit back and wakes one waiter.
void frame_semaphore_post(SwapChain& chain);
// Takes one permit without waiting; false when none is left.
bool frame_semaphore_try_wait(SwapChain& chain);
// Waits for one permit.
void frame_semaphore_wait(SwapChain& chain);

// The slot committed longest ago that has not completed, or null.
FrameState* swap_chain_oldest_in_flight(SwapChain& chain);

// Takes the current slot (after a permit was taken), or the first after it
// that is not in flight and whose frame no view holds, one that let its
// target go only when no other is, and advances the index past the slot
// taken.
FrameState& swap_chain_take_slot(SwapChain& chain);

// Releases every slot's objects and clears the chain; frames in flight must
// have completed.
void swap_chain_release(SwapChain& chain);

void frame_state_release(FrameState& slot);

}  // namespace plinket::renderer
