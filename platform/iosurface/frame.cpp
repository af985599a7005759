/*
 * Keeps reference-counted frames whose content is named by a serial from one process-wide counter.
 * Creation gives the caller one reference, and the release that takes the count to 0 runs the
 * deleter, then frees the pixels and the frame. The count, serial and damage record are
 * synchronised by atomics and a mutex; the other fields are plain, so writing them while another
 * thread reads needs ordering from outside.
 */
#include "platform/iosurface/frame.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace orvane::iosurface {
namespace {

// Serials are unique in the process, so a serial names one frame's content.
std::atomic<uint64_t> next_serial{1};

}  // namespace

struct Frame {
  std::atomic<uint32_t> refs{1};
  uint32_t width = 0;
  uint32_t height = 0;
  std::atomic<uint64_t> serial{0};
  uint32_t texture = 0;
  uint32_t shared_texture = 0;
  void (*deleter)(Frame*) = nullptr;
  uint8_t* pixels = nullptr;
  size_t size = 0;
  // Mutable so that frame_damage can lock it through a const Frame.
  mutable std::mutex damage_mutex;
  FrameDamage damage;
};

Frame* frame_create_without_pixels(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return nullptr;
  auto* frame = new (std::nothrow) Frame;
  if (frame == nullptr) return nullptr;
  frame->width = width;
  frame->height = height;
  // The counter starts at 1, so a new frame's serial is not 0, the damage base that says nothing.
  frame->serial = next_serial.fetch_add(1);
  return frame;
}

Frame* frame_create(uint32_t width, uint32_t height) {
  Frame* frame = frame_create_without_pixels(width, height);
  if (frame == nullptr) return nullptr;
  const size_t size = size_t{width} * height * 4;
  // Zeroed, so a new frame is fully transparent; std::free must give it back.
  frame->pixels = static_cast<uint8_t*>(std::calloc(size, 1));
  if (frame->pixels == nullptr) {
    delete frame;
    return nullptr;
  }
  frame->size = size;
  return frame;
}

Frame* frame_retain(Frame* frame) {
  if (frame != nullptr) frame->refs.fetch_add(1, std::memory_order_relaxed);
  return frame;
}

void frame_release(Frame* frame) {
  if (frame == nullptr) return;
  // fetch_sub returns the count before the subtraction: of two holders, the first sees 2 and
  // leaves, the second sees 1 and frees. Acquire-release ordering shows the freeing thread what
  // the others wrote before letting go.
  if (frame->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Runs while the frame is still whole, so the deleter can read its texture names.
  if (frame->deleter != nullptr) frame->deleter(frame);
  std::free(frame->pixels);
  delete frame;
}

uint32_t frame_retain_count(const Frame* frame) { return frame->refs.load(std::memory_order_relaxed); }
uint32_t frame_width(const Frame* frame) { return frame->width; }
uint32_t frame_height(const Frame* frame) { return frame->height; }
uint64_t frame_serial(const Frame* frame) { return frame->serial.load(std::memory_order_acquire); }
uint32_t frame_texture(const Frame* frame) { return frame->texture; }
void frame_set_texture(Frame* frame, uint32_t texture) { frame->texture = texture; }

void frame_share_texture(Frame* frame, uint32_t texture, void (*deleter)(Frame* frame)) {
  frame->shared_texture = texture;
  frame->deleter = deleter;
}
uint32_t frame_shared_texture(const Frame* frame) { return frame->shared_texture; }

std::span<uint8_t> frame_pixels(Frame* frame) { return {frame->pixels, frame->size}; }
std::span<const uint8_t> frame_pixels(const Frame* frame) { return {frame->pixels, frame->size}; }

void frame_pixels_changed(Frame* frame) {
  // Pairs with the acquire load in frame_serial: whoever reads the new serial also sees the pixels
  // written before it.
  frame->serial.store(next_serial.fetch_add(1), std::memory_order_release);
}

void frame_set_damage(Frame* frame, FrameDamage damage) {
  std::lock_guard lock(frame->damage_mutex);
  frame->damage = damage;
}

FrameDamage frame_damage(const Frame* frame) {
  std::lock_guard lock(frame->damage_mutex);
  return frame->damage;
}

void frame_set_purgeable(Frame* frame, Purgeable state) {
  // Pixels someone else still holds (a view showing the frame) stay until
  // the last release.
  if (state != Purgeable::empty || frame_retain_count(frame) != 1) return;
  std::free(frame->pixels);
  frame->pixels = nullptr;
  frame->size = 0;
}

}  // namespace orvane::iosurface
