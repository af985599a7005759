// The renderer's own copies of pictures: each image waits as pixels until
// the frame draw uploads it, then lives as a texture, and an image that is
// replaced keeps its old texture drawable until the new pixels are up.
// Terminal images and the inspector's overlay share one table keyed by
// image number and kind; the background image uses a slot of the same
// kind on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/renderer/metal_image_convert.h"
#include "engine/renderer/metal_texture.h"
#include "engine/terminal/containers/indexed_map.h"

namespace plinket::renderer {

enum class ImageKind : uint8_t { kitty = 0, overlay = 1 };

// There is one overlay image: its key always has number 0.
struct ImageKey {
  uint32_t number = 0;
  ImageKind kind = ImageKind::kitty;
  uint8_t zero[3] = {};

  friend bool operator==(const ImageKey&, const ImageKey&) = default;
};

inline ImageKey image_key_kitty(uint32_t number) { return ImageKey{.number = number}; }
inline ImageKey image_key_overlay() { return ImageKey{.kind = ImageKind::overlay}; }

// pending: pixels; replace: texture and new pixels; ready: texture; the
// unload states hold what their counterpart holds until the frame draw
// frees it.
enum class ImageSlotState : uint8_t { pending, replace, ready, unload_pending, unload_ready, unload_replace };

// `image.pixels` is owned (renderer allocator) in the states that hold
// pixels, `texture` is set in those that hold one.
struct ImageSlot {
  ImagePixels image;
  std::optional<GpuTexture> texture;
  uint32_t width = 0;
  uint32_t height = 0;
  ImageSlotState state = ImageSlotState::pending;
};

struct ImageEntry {
  ImageSlot slot;
  uint64_t generation = 0;  // of the source pixels the slot holds
};

using ImageTable = terminal::IndexedMap<ImageKey, ImageEntry>;

// Pixels as the terminal or the inspector hold them; not owned.
struct SourceImage {
  std::span<const uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  ImagePixelFormat format = ImagePixelFormat::rgba;
};

bool image_slot_has_pixels(ImageSlotState state);
bool image_slot_has_texture(ImageSlotState state);
bool image_slot_unloading(ImageSlotState state);
// Ready, also when it is about to be unloaded: drawable this frame.
bool image_slot_drawable(ImageSlotState state);

// Unload states stay as they are.
void image_slot_mark_unload(ImageSlot& slot);

// The slot takes over `image` (its pixels freed with `allocator` later),
// freeing the pixels it held; a texture it holds stays until the upload.
void renderer_image_replace(ImageSlot& slot, const Allocator& allocator, ImagePixels image, uint32_t width,
                            uint32_t height);

// Copies the source into the table unless the entry already holds this
// generation. OutOfMemory or ImageConversionError (logged; the entry is
// marked for unloading).
Result<void> renderer_image_prepare(ImageTable& table, const Allocator& allocator, ImageKey key,
                                    uint64_t generation, const SourceImage& source);

// Makes the texture of a slot whose pixels await upload and frees what the
// slot no longer needs; the slot is ready then. UploadFailed or a
// conversion error leave the slot as it was. Needs the device current.
Result<void> renderer_image_upload(ImageSlot& slot, const Allocator& allocator, const GpuDevice& device);

// Frees the pixels, and the texture when `textures` (the device current).
void renderer_image_free(ImageSlot& slot, const Allocator& allocator, bool textures);

// Frees every entry (see renderer_image_free) and the table itself.
void image_table_deinit(ImageTable& table, const Allocator& allocator, bool textures);

}  // namespace plinket::renderer
