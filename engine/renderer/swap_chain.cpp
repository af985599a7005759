/*
 * Builds, hands out and releases the slots that frames are drawn into. A frame takes a permit from
 * the semaphore first and a slot after it; the permit comes back through the post once the frame
 * has completed. The mutex covers the permits alone: the slots, the index and the atlases are
 * touched without it, so calls that use them must not overlap.
 */
#include "engine/renderer/swap_chain.h"

#include "engine/renderer/metal_atlas.h"

namespace plinket::renderer {

namespace {

// Pairs a buffer member of the slot with its initial size, so that one loop can make them all. A
// new buffer needs a row in the table below and a line in frame_state_release.
struct SlotBuffer {
  GpuBuffer FrameState::*field;
  GpuBufferSize size;
};

constexpr SlotBuffer kSlotBuffers[] = {
    {&FrameState::uniforms, kUniformsBufferSize},
    {&FrameState::text, kCellTextBufferSize},
    {&FrameState::cell_bg, kCellBgBufferSize},
    {&FrameState::bg_image, kBgImageBufferSize},
};

// Each buffer is stored in the slot as soon as it is made, so after a failure the ones before it
// are reachable for frame_state_release.
Result<void> build_buffers(FrameState& slot, const GpuDevice& device) {
  for (const SlotBuffer& buffer : kSlotBuffers) {
    auto made = gpu_buffer_init(device, buffer.size);
    if (!made) return fail(made.error());
    slot.*buffer.field = *made;
  }
  return {};
}

// Returns at the first failure and leaves the slot partly filled; swap_chain_build releases it.
Result<void> build_slot(FrameState& slot, const GpuDevice& device, BlendingMode blending, bool custom_shaders,
                        uint64_t pipeline_generation) {
  if (auto buffers = build_buffers(slot, device); !buffers) return buffers;
  if (custom_shaders) {
    auto custom = custom_shader_state_init(device, blending);
    if (!custom) return fail(custom.error());
    slot.custom = std::move(*custom);
  }
  auto target = render_target_init(device, blending, 1, 1);
  if (!target) return fail(target.error());
  slot.target = *target;
  slot.target_generation = pipeline_generation;
  return {};
}

}  // namespace

Result<void> swap_chain_build(SwapChain& chain, const GpuDevice& device, BlendingMode blending,
                              bool custom_shaders, uint64_t pipeline_generation) {
  const auto atlases = [&]() -> Result<void> {
    auto grayscale = atlas_texture_init(device, font::AtlasFormat::grayscale);
    if (!grayscale) return fail(grayscale.error());
    chain.grayscale = *grayscale;
    auto color = atlas_texture_init(device, font::AtlasFormat::color);
    if (!color) return fail(color.error());
    chain.color = *color;
    return {};
  };
  Result<void> built = atlases();
  for (uint32_t i = 0; built && i < kSwapChainSlots; ++i) {
    built = build_slot(chain.slots[i], device, blending, custom_shaders, pipeline_generation);
    if (!built) {
      // The bound includes i: the slot that failed may already own buffers or shader state. With i
      // = 1, slots 0 and 1 are released and slot 2 was never started.
      for (uint32_t j = 0; j <= i; ++j) frame_state_release(chain.slots[j]);
    }
  }
  if (!built) {
    texture_deinit(chain.grayscale);
    texture_deinit(chain.color);
    return built;
  }
  {
    // The permits are set after everything is made, so a failed build adds none.
    std::lock_guard lock(chain.semaphore.mutex);
    chain.semaphore.permits = kSwapChainSlots;
  }
  chain.index = 0;
  chain.submitted = 0;
  chain.built = true;
  return {};
}

void frame_semaphore_post(SwapChain& chain) {
  {
    std::lock_guard lock(chain.semaphore.mutex);
    chain.semaphore.permits++;
  }
  // Notifying after the lock is dropped lets the woken thread take the mutex at once.
  chain.semaphore.available.notify_one();
}

bool frame_semaphore_try_wait(SwapChain& chain) {
  std::lock_guard lock(chain.semaphore.mutex);
  if (chain.semaphore.permits == 0) return false;
  chain.semaphore.permits--;
  return true;
}

void frame_semaphore_wait(SwapChain& chain) {
  std::unique_lock lock(chain.semaphore.mutex);
  // The predicate is checked again after each wake, so a spurious wake or a permit taken by
  // another thread does not bring the count below zero.
  chain.semaphore.available.wait(lock, [&] { return chain.semaphore.permits > 0; });
  chain.semaphore.permits--;
}

FrameState* swap_chain_oldest_in_flight(SwapChain& chain) {
  FrameState* oldest = nullptr;
  for (FrameState& slot : chain.slots) {
    if (slot.in_flight && (oldest == nullptr || slot.in_flight->order < oldest->in_flight->order)) {
      oldest = &slot;
    }
  }
  return oldest;
}

// The search starts at the index and wraps. With index 1, slot 1 in flight and slot 2 free with a
// target, slot 2 is taken and the index becomes 0. When no slot qualifies, the one at the index is
// taken as it is.
FrameState& swap_chain_take_slot(SwapChain& chain) {
  // A slot whose frame a view still shows (a screen shown again, as a
  // cursor's blink or an erased echo brings back) would need a new target
  // drawn and read back whole; a free slot after it draws only what changed
  // and keeps that frame for the next time it comes back.
  const auto free = [](const FrameState& slot) {
    const orvane::iosurface::Frame* frame = slot.target.surface;
    // A retain count of 1 is the slot's own hold; anything above it means the frame is held
    // elsewhere too.
    return !slot.in_flight && (frame == nullptr || orvane::iosurface::frame_retain_count(frame) == 1);
  };
  // A slot that let its target go makes a whole new one: it comes last.
  const auto emptied = [](const FrameState& slot) { return slot.target.surface == nullptr; };
  uint8_t taken = chain.index;
  bool found = false;
  // The first pass looks at slots that still have a target, the second at emptied ones.
  for (const bool take_emptied : {false, true}) {
    for (uint32_t n = 0; !found && n < kSwapChainSlots; ++n) {
      const auto i = static_cast<uint8_t>((chain.index + n) % kSwapChainSlots);
      if (free(chain.slots[i]) && emptied(chain.slots[i]) == take_emptied) {
        taken = i;
        found = true;
      }
    }
  }
  chain.index = static_cast<uint8_t>((taken + 1) % kSwapChainSlots);
  return chain.slots[taken];
}

void frame_state_release(FrameState& slot) {
  render_target_deinit(slot.target);
  gpu_buffer_deinit(slot.uniforms);
  gpu_buffer_deinit(slot.text);
  gpu_buffer_deinit(slot.cell_bg);
  gpu_buffer_deinit(slot.bg_image);
  if (slot.custom) custom_shader_state_deinit(*slot.custom);
  if (slot.in_flight) orvane::metal::fence_release(slot.in_flight->fence);
  // Resetting the slot drops the old handles and also forgets its content key and row ranges,
  // which described the released target.
  slot = FrameState{};
}

void swap_chain_release(SwapChain& chain) {
  for (FrameState& slot : chain.slots) frame_state_release(slot);
  texture_deinit(chain.spare);
  texture_deinit(chain.grayscale);
  texture_deinit(chain.color);
  chain.grayscale_modified = 0;
  chain.color_modified = 0;
  {
    std::lock_guard lock(chain.semaphore.mutex);
    // With no permits left, a try fails and a wait blocks until permits are given again.
    chain.semaphore.permits = 0;
  }
  chain.index = 0;
  chain.submitted = 0;
  chain.built = false;
}

}  // namespace plinket::renderer
