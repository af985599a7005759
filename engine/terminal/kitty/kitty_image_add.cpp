/*
 * Puts finished images into the storage under its byte limit, and gathers chunks for one that is
 * still arriving. Adding and frame reservation both work out the excess over the limit and have
 * other images evicted, shielding the image they serve. Evictions are not undone if the request
 * then fails. Because eviction reorders the image map, pointers into it must be looked up again
 * afterwards.
 */
#include "engine/terminal/kitty/kitty_image_add.h"

#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";

}  // namespace

Result<void> kitty_storage_add_image(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                     KittyImage image) {
  uint64_t bytes = kitty_image_counted_bytes(image);
  if (bytes > storage.limit) return fail(Error::OutOfMemory);
  KittyImage* existing = indexed_map_get(storage.images, image.id);
  uint64_t replaced = existing != nullptr ? kitty_image_counted_bytes(*existing) : 0;
  // The image being replaced gives its bytes back: with limit 1000, total 900, an old size of 200
  // and a new one of 400, this is 1100, so 100 must be evicted.
  uint64_t after = storage.total_bytes - replaced + bytes;
  if (after > storage.limit) {
    uint64_t excess = after - storage.limit;
    log_info(kScope, "evicting images to make space for {} bytes", excess);
    if (!kitty_image_storage_evict(storage, allocator, screen, excess, image.id)) {
      log_warn(kScope, "failed to evict enough images for required bytes");
      return fail(Error::OutOfMemory);
    }
    // Eviction spares this id but may have moved its entry to another position.
    existing = indexed_map_get(storage.images, image.id);
  }
  if (existing == nullptr) {
    // Room first, so that a failure leaves the storage as it was.
    Result<IndexedMapPut> put = indexed_map_get_or_put(storage.images, allocator, image.id);
    if (!put) return fail(Error::OutOfMemory);
    existing = &indexed_map_values(storage.images)[put->position];
  } else {
    for (uint32_t i = 0; i < storage.placements.count;) {
      if (indexed_map_keys(storage.placements)[i].image_id == image.id) {
        kitty_storage_remove_placement(storage, screen, i);
      } else {
        ++i;
      }
    }
    kitty_storage_delete_placements(storage);
    existing = indexed_map_get(storage.images, image.id);
    // Must come before the deinit, which clears the spans and frames the count is taken from.
    storage.total_bytes -= kitty_image_counted_bytes(*existing);
    kitty_image_deinit(*existing, allocator);
  }
  // Keeps bits 0 and 1 and clears the placement count, as a newly stored image has no placements
  // yet.
  image.flags &= kKittyImageEvictEarly | kKittyImageImplicitId;
  storage.total_bytes += bytes;
  kitty_storage_mark_changed(storage);
  image.content_stamp = storage.change_stamp;
  image.transmit_stamp = storage.change_stamp;
  *existing = image;
  return {};
}

Result<void> kitty_storage_reserve_frame_bytes(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                               uint32_t image_id, uint64_t bytes) {
  // Refused up front, so a frame that could never fit does not cost other images their place.
  if (bytes > storage.limit) return fail(Error::OutOfMemory);
  if (storage.total_bytes + bytes > storage.limit) {
    uint64_t excess = storage.total_bytes + bytes - storage.limit;
    log_info(kScope, "evicting images for animation frame, evicting={}", excess);
    if (!kitty_image_storage_evict(storage, allocator, screen, excess, image_id)) {
      log_warn(kScope, "failed to evict enough images for animation frame");
      return fail(Error::OutOfMemory);
    }
  }
  storage.total_bytes += bytes;
  return {};
}

KittyImage* kitty_storage_image_by_id(KittyImageStorage& storage, uint32_t id, uint32_t number) {
  if (id != 0) return indexed_map_get(storage.images, id);
  KittyImage* newest = nullptr;
  for (KittyImage& image : indexed_map_values(storage.images)) {
    if (image.number != number) continue;
    // Transmit stamps grow, so the largest marks the latest transmission with this number; null
    // comes back if none matches.
    if (newest == nullptr || image.transmit_stamp > newest->transmit_stamp) newest = &image;
  }
  return newest;
}

Result<void> kitty_image_append_data(KittyLoadingImage& loading, const Allocator& allocator,
                                     std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  // Checked before growing, so a refused chunk leaves the earlier ones intact; reaching the
  // maximum exactly is allowed.
  if (loading.data.length + bytes.size() > kKittyMaxImageData) {
    log_warn(kScope, "image data too large max_size={}", kKittyMaxImageData);
    return fail(Error::InvalidData);
  }
  if (!byte_list_append(loading.data, allocator, bytes)) return fail(Error::OutOfMemory);
  return {};
}

}  // namespace plinket::terminal
