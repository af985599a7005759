/*
 * Moves a picture from borrowed source pixels to an owned RGBA copy and on to a GPU texture, with
 * the slot state recording which of the two the slot holds. Preparing copies and converts the
 * pixels under a key, uploading turns them into a texture and frees them, and freeing resets the
 * slot. Since the state decides whether pixels get freed, each step releases the old pixels before
 * it writes the new state. A failed prepare marks an existing entry for unloading instead of
 * removing it, and preparing that entry again brings it back.
 */
#include "engine/renderer/renderer_image.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/renderer/metal_image_texture.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "renderer_image";

// Sizes the source as it arrives, before conversion to RGBA. The return after the switch serves
// only values outside the enumeration.
uint32_t bytes_per_pixel(ImagePixelFormat format) {
  switch (format) {
    case ImagePixelFormat::gray:
      return 1;
    case ImagePixelFormat::gray_alpha:
      return 2;
    case ImagePixelFormat::rgb:
    case ImagePixelFormat::bgr:
      return 3;
    case ImagePixelFormat::bgra:
    case ImagePixelFormat::rgba:
      return 4;
  }
  return 4;
}

// The state tells whether the pixels are owned, so callers must call this before they change it.
// The span is emptied either way, which leaves no dangling view behind.
void free_pixels(ImageSlot& slot, const Allocator& allocator) {
  if (image_slot_has_pixels(slot.state)) allocator.free_array(slot.image.pixels);
  slot.image.pixels = {};
}

// A source shorter than its size says is refused rather than read past.
Result<ImagePixels> copy_source(const Allocator& allocator, const SourceImage& source) {
  // Width is widened first so that width times height cannot wrap at 32 bits. A 2 by 2 rgba source
  // needs 2 * 2 * 4 = 16 bytes, so one with 8 is refused.
  uint64_t length = uint64_t{source.width} * source.height * bytes_per_pixel(source.format);
  if (length > source.pixels.size()) return fail(Error::ImageConversionError);
  std::span<uint8_t> copy = allocator.alloc_array<uint8_t>(static_cast<size_t>(length));
  // A source of zero width or height needs no bytes, so an empty span is a failure only when bytes
  // were asked for.
  if (length != 0 && copy.empty()) return fail(Error::OutOfMemory);
  std::copy_n(source.pixels.begin(), copy.size(), copy.begin());
  return ImagePixels{.pixels = copy, .format = source.format};
}

// Takes ownership of `copy` on every path: it ends up in the existing slot, in a new entry, or is
// freed when the insertion fails.
Result<ImageEntry*> take_copy(ImageTable& table, const Allocator& allocator, ImageKey key, ImagePixels copy,
                              const SourceImage& source) {
  if (ImageEntry* entry = terminal::indexed_map_get(table, key)) {
    renderer_image_replace(entry->slot, allocator, copy, source.width, source.height);
    return entry;
  }
  ImageEntry fresh{.slot = {.image = copy, .width = source.width, .height = source.height}};
  if (auto put = terminal::indexed_map_put(table, allocator, key, fresh); !put) {
    allocator.free_array(copy.pixels);
    return fail(put.error());
  }
  // `fresh` is a local, so the caller is given the entry inside the table, where later changes
  // take effect.
  return terminal::indexed_map_get(table, key);
}

void log_conversion(Error error) { log_warn(kScope, "error preparing image for upload err={}", error); }

}  // namespace

bool image_slot_has_pixels(ImageSlotState state) {
  return state == ImageSlotState::pending || state == ImageSlotState::replace ||
         state == ImageSlotState::unload_pending || state == ImageSlotState::unload_replace;
}

bool image_slot_has_texture(ImageSlotState state) {
  return state == ImageSlotState::replace || state == ImageSlotState::ready ||
         state == ImageSlotState::unload_ready || state == ImageSlotState::unload_replace;
}

bool image_slot_unloading(ImageSlotState state) {
  return state == ImageSlotState::unload_pending || state == ImageSlotState::unload_ready ||
         state == ImageSlotState::unload_replace;
}

bool image_slot_drawable(ImageSlotState state) {
  return state == ImageSlotState::ready || state == ImageSlotState::unload_ready;
}

void image_slot_mark_unload(ImageSlot& slot) {
  switch (slot.state) {
    case ImageSlotState::pending:
      slot.state = ImageSlotState::unload_pending;
      break;
    case ImageSlotState::replace:
      slot.state = ImageSlotState::unload_replace;
      break;
    case ImageSlotState::ready:
      slot.state = ImageSlotState::unload_ready;
      break;
    default:
      break;
  }
}

void renderer_image_replace(ImageSlot& slot, const Allocator& allocator, ImagePixels image, uint32_t width,
                            uint32_t height) {
  // Must come before the state changes: a ready slot owns no pixels, but the replace state
  // assigned next would claim that it does.
  free_pixels(slot, allocator);
  // The texture test also covers the unload states, so replacing cancels an unload: unload_ready
  // becomes replace and unload_pending becomes pending.
  slot.state = image_slot_has_texture(slot.state) ? ImageSlotState::replace : ImageSlotState::pending;
  slot.image = image;
  slot.width = width;
  slot.height = height;
}

Result<void> renderer_image_prepare(ImageTable& table, const Allocator& allocator, ImageKey key,
                                    uint64_t generation, const SourceImage& source) {
  ImageEntry* existing = terminal::indexed_map_get(table, key);
  // An entry on its way out is copied again: kept as it is, the frame draw
  // would free it under a placement that still shows it.
  if (existing != nullptr && existing->generation == generation && !image_slot_unloading(existing->slot.state)) {
    return {};
  }
  Result<ImagePixels> copy = copy_source(allocator, source);
  if (!copy) {
    // The old picture no longer matches the source, so it is given up, also when memory ran out. A
    // new key has no entry to mark.
    if (existing != nullptr) image_slot_mark_unload(existing->slot);
    if (copy.error() == Error::ImageConversionError) log_conversion(copy.error());
    return fail(copy.error());
  }
  Result<ImageEntry*> entry = take_copy(table, allocator, key, *copy, source);
  if (!entry) return fail(entry.error());
  // The copy is already in the table here, so a failure leaves it to the slot to free. The
  // generation is not updated, and the unload mark makes the next prepare copy again even if the
  // generations match.
  if (auto converted = image_convert_to_rgba(allocator, (*entry)->slot.image); !converted) {
    log_conversion(converted.error());
    image_slot_mark_unload((*entry)->slot);
    return fail(Error::ImageConversionError);
  }
  (*entry)->generation = generation;
  return {};
}

Result<void> renderer_image_upload(ImageSlot& slot, const Allocator& allocator, const GpuDevice& device) {
  // Ready slots have nothing to upload, and slots being unloaded are not worth a texture.
  if (slot.state != ImageSlotState::pending && slot.state != ImageSlotState::replace) return {};
  // Prepared images are converted already, but renderer_image_replace stores pixels in whatever
  // format it is given.
  if (auto converted = image_convert_to_rgba(allocator, slot.image); !converted) return converted;
  Result<GpuTexture> texture = image_texture_init(device, slot.image.pixels, slot.width, slot.height);
  if (!texture) return fail(texture.error());
  // Nothing is released until the new texture exists, so a failed creation leaves the old texture
  // and the waiting pixels in place. The pixels go while the state still says the slot owns them.
  free_pixels(slot, allocator);
  if (slot.texture) texture_deinit(*slot.texture);
  slot.texture = *texture;
  slot.state = ImageSlotState::ready;
  return {};
}

void renderer_image_free(ImageSlot& slot, const Allocator& allocator, bool textures) {
  free_pixels(slot, allocator);
  if (textures && slot.texture) texture_deinit(*slot.texture);
  // With `textures` false the handle is dropped here without being released.
  slot = ImageSlot{};
}

void image_table_deinit(ImageTable& table, const Allocator& allocator, bool textures) {
  for (ImageEntry& entry : terminal::indexed_map_values(table)) renderer_image_free(entry.slot, allocator, textures);
  terminal::indexed_map_deinit(table, allocator);
  table = ImageTable{};
}

}  // namespace plinket::renderer
