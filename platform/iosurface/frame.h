// Frames: what a terminal surface shows, standing in for an IOSurface. A
// frame has a size, a serial that changes whenever its pixels do (the
// IOSurface seed), the GL texture the renderer draws it into and, once read
// back, its pixels as premultiplied BGRA, top row first. Reference counts
// are atomic: the renderer and whoever shows the frame each hold one, and a
// held frame is never drawn over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane::iosurface {

struct Frame;

// Null when a side is 0 or memory runs out. One reference for the caller.
Frame* frame_create(uint32_t width, uint32_t height);
// The same with no pixels, for a frame the toolkit samples as a texture
// and that is never read back.
Frame* frame_create_without_pixels(uint32_t width, uint32_t height);
Frame* frame_retain(Frame* frame);
void frame_release(Frame* frame);
uint32_t frame_retain_count(const Frame* frame);

uint32_t frame_width(const Frame* frame);
uint32_t frame_height(const Frame* frame);
uint64_t frame_serial(const Frame* frame);

// The GL texture name of the renderer's context that draws the frame (0 for
// none).
uint32_t frame_texture(const Frame* frame);
void frame_set_texture(Frame* frame, uint32_t texture);

// A texture the toolkit samples in place of the pixels: a linear view of
// the frame's texture in a context that shares objects with the toolkit's
// (0 for none). `deleter` runs at the last release and frees the textures;
// it must not need a context current on the releasing thread.
void frame_share_texture(Frame* frame, uint32_t texture, void (*deleter)(Frame* frame));
uint32_t frame_shared_texture(const Frame* frame);

// width x height x 4 bytes; empty after the frame was made purgeable.
std::span<uint8_t> frame_pixels(Frame* frame);
std::span<const uint8_t> frame_pixels(const Frame* frame);
// After writing the pixels: gives the frame a new serial.
void frame_pixels_changed(Frame* frame);

// What the renderer knows of where the frame's pixels differ from those of
// the frame content with serial `base`: only in rows [top, bottom). A base
// of 0 says nothing. Set by whoever hands the frame on, read by whoever
// shows it; the pixels of a frame that is held never change, so a record
// read while holding the frame speaks of the pixels it holds.
struct FrameDamage {
  uint64_t base = 0;
  uint32_t top = 0;
  uint32_t bottom = 0;

  friend bool operator==(const FrameDamage&, const FrameDamage&) = default;
};
void frame_set_damage(Frame* frame, FrameDamage damage);
FrameDamage frame_damage(const Frame* frame);

enum class Purgeable : uint8_t { non_volatile = 0, is_volatile = 1, empty = 2 };
// `empty` drops the pixels at once (the frame is about to be released)
// unless another holder still has the frame; the other states keep them.
void frame_set_purgeable(Frame* frame, Purgeable state);

}  // namespace orvane::iosurface
