/*
 * Keeps images, placements, pins and the byte total in step while things are removed. Eviction
 * picks a victim, removes its placements, then the image, and repeats until enough is freed; a
 * sweep afterwards clears placements whose parent went with it. Removal swaps the last map entry
 * into the gap, so positions and references do not survive it, and loops look at the same slot
 * again. The low-level removals leave revision and stamp alone, so their callers must mark the
 * change.
 */
#include "engine/terminal/kitty/kitty_image_storage.h"

#include <atomic>

#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";

// Shared by the storages of every terminal of the process.
std::atomic<uint64_t> kitty_storage_stamp_counter{0};

// Subtracting one unit of 4 lowers the count and leaves the two flag bits alone. The check for
// zero keeps the subtraction from wrapping, and an image that is already gone is ignored.
void drop_placement_reference(KittyImageStorage& storage, uint32_t image_id) {
  if (KittyImage* image = indexed_map_get(storage.images, image_id)) {
    if (kitty_image_placement_count(*image) > 0) image->flags -= kKittyPlacementCountUnit;
  }
}

// Clearing the pointer makes a second call harmless; virtual and parent locations hold no pin to
// release.
void untrack_location(Screen& screen, KittyPlacementLocation& location) {
  if (location.kind == KittyPlacementLocationKind::pin && location.pin != nullptr) {
    page_list_untrack_pin(screen.pages, location.pin);
    location.pin = nullptr;
  }
}

// Eviction class: unplaced before placed, evict-early first within each.
uint32_t eviction_class(const KittyImage& image) {
  uint32_t placed = kitty_image_placement_count(image) > 0 ? 2 : 0;
  // Yields 0 for unplaced evict-early, 1 for other unplaced, 2 for placed evict-early and 3 for
  // other placed images; the lowest goes first.
  return placed + ((image.flags & kKittyImageEvictEarly) != 0 ? 0 : 1);
}

std::optional<uint32_t> choose_victim(const KittyImageStorage& storage, std::optional<uint32_t> excluded) {
  std::optional<uint32_t> victim;
  std::span<const KittyImage> images = indexed_map_values(storage.images);
  for (uint32_t i = 0; i < images.size(); ++i) {
    const KittyImage& image = images[i];
    if (excluded && image.id == *excluded) continue;
    if (!victim) {
      victim = i;
      continue;
    }
    const KittyImage& best = images[*victim];
    uint32_t a = eviction_class(image);
    uint32_t b = eviction_class(best);
    // Class decides first, then the older transmit stamp, then the smaller id, so the choice does
    // not depend on map order.
    if (a != b ? a < b
               : image.transmit_stamp != best.transmit_stamp ? image.transmit_stamp < best.transmit_stamp
                                                              : image.id < best.id) {
      victim = i;
    }
  }
  return victim;
}

void remove_image_at(KittyImageStorage& storage, const Allocator& allocator, uint32_t position) {
  KittyImage& image = indexed_map_values(storage.images)[position];
  // The count has to be taken while the image still has its pixels and frames; after the deinit it
  // would be 0.
  storage.total_bytes -= kitty_image_counted_bytes(image);
  kitty_image_deinit(image, allocator);
  indexed_map_swap_remove(storage.images, position);
}

}  // namespace

void kitty_storage_take_stamp(KittyImageStorage& storage) {
  // `fetch_add` returns the old value, so the first stamp is 1 and 0 can mean that none was drawn.
  // Relaxed order is enough, since only the uniqueness of the number matters and no other data is
  // published through it.
  storage.change_stamp = kitty_storage_stamp_counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void kitty_storage_mark_changed(KittyImageStorage& storage) {
  storage.revision += 1;
  kitty_storage_take_stamp(storage);
}

uint64_t kitty_image_counted_bytes(const KittyImage& image) {
  uint64_t bytes = image.data.size();
  if (image.animation != nullptr) {
    for (uint32_t i = 0; i < image.animation->frame_count; ++i) {
      const KittyImageFrame& frame = image.animation->frames[i];
      // A frame waiting for its pixels is charged its recorded length already, so attaching them
      // later needs no new room.
      bytes += frame.recorded_bytes != 0 ? frame.recorded_bytes : frame.pixels.size();
    }
  }
  return bytes;
}

void kitty_image_storage_set_limit(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                   uint64_t limit) {
  if (limit == 0) {
    // Saved because the whole storage is overwritten below; the loading limits are the one setting
    // that outlives the reset.
    KittyLoadingLimits limits = storage.loading_limits;
    kitty_image_storage_deinit(storage, allocator, screen);
    storage = KittyImageStorage{};
    storage.loading_limits = limits;
    storage.revision = 1;
    kitty_storage_take_stamp(storage);
    // The fresh value carries the default limit, so 0 has to be set again.
    storage.limit = 0;
    return;
  }
  if (limit < storage.total_bytes) {
    uint64_t required = storage.total_bytes - limit;
    log_info(kScope, "evicting images to lower limit, evicting={}", required);
    if (!kitty_image_storage_evict(storage, allocator, screen, required, std::nullopt)) {
      log_warn(kScope, "failed to evict enough images for required bytes");
    }
  }
  // Takes effect even if eviction fell short.
  storage.limit = limit;
}

bool kitty_image_storage_evict(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                               uint64_t required, std::optional<uint32_t> excluded) {
  if (required == 0) return true;
  uint32_t images_before = storage.images.count;
  uint64_t freed = 0;
  bool enough = false;
  while (std::optional<uint32_t> victim = choose_victim(storage, excluded)) {
    uint32_t id = indexed_map_values(storage.images)[*victim].id;
    for (uint32_t i = 0; i < storage.placements.count;) {
      // A removal moves the last placement into slot i, which is looked at next.
      if (indexed_map_keys(storage.placements)[i].image_id == id) {
        kitty_storage_remove_placement(storage, screen, i);
      } else {
        ++i;
      }
    }
    // Looked up again by id, which is certain to be present because only placements were removed
    // since it was chosen.
    victim = indexed_map_find(storage.images, id);
    uint64_t bytes = kitty_image_counted_bytes(indexed_map_values(storage.images)[*victim]);
    log_info(kScope, "evicting image id={} bytes={}", id, bytes);
    freed += bytes;
    remove_image_at(storage, allocator, *victim);
    if (freed >= required) {
      enough = true;
      break;
    }
  }
  // One mark covers the whole run, however many images went, including a run that freed too
  // little. The sweep gets no allocator, so images that lose their last placement here stay
  // stored.
  if (storage.images.count != images_before) {
    kitty_storage_delete_orphaned_placements(storage, nullptr);
    kitty_storage_mark_changed(storage);
  }
  return enough;
}

void kitty_storage_delete_orphaned_placements(KittyImageStorage& storage, const Allocator* allocator) {
  bool removed = true;
  // Removing a placement can orphan its own children in slots already passed. If a child sits in
  // slot 0 and its orphaned parent in slot 1, the first pass removes the parent and the second the
  // child.
  while (removed) {
    removed = false;
    for (uint32_t i = 0; i < storage.placements.count;) {
      const KittyPlacement& placement = indexed_map_values(storage.placements)[i];
      if (placement.location.kind != KittyPlacementLocationKind::parent ||
          indexed_map_find(storage.placements, placement.location.parent)) {
        ++i;
        continue;
      }
      uint32_t image_id = indexed_map_keys(storage.placements)[i].image_id;
      // Only parent-relative placements get this far, so there is no pin to untrack. The image id
      // was read first because the swap below puts another key in this slot.
      drop_placement_reference(storage, image_id);
      indexed_map_swap_remove(storage.placements, i);
      removed = true;
      if (allocator == nullptr) continue;
      std::optional<uint32_t> image = indexed_map_find(storage.images, image_id);
      if (image && kitty_image_placement_count(indexed_map_values(storage.images)[*image]) == 0) {
        remove_image_at(storage, *allocator, *image);
      }
    }
  }
}

void kitty_storage_release_image(KittyImageStorage& storage, const Allocator& allocator, uint32_t id) {
  std::optional<uint32_t> at = indexed_map_find(storage.images, id);
  // An unknown id is ignored too, so callers need not check first.
  if (!at || kitty_image_placement_count(indexed_map_values(storage.images)[*at]) > 0) return;
  remove_image_at(storage, allocator, *at);
}

void kitty_image_deinit(KittyImage& image, const Allocator& allocator) {
  if (!image.data_not_owned) allocator.free_array(image.data);
  image.data = {};
  KittyAnimation* animation = image.animation;
  if (animation == nullptr) return;
  for (uint32_t i = 0; i < animation->frame_count; ++i) allocator.free_array(animation->frames[i].pixels);
  // Freed by capacity, the length of the whole list, while only the first `frame_count` entries
  // are visited for pixels.
  allocator.free_array(std::span<KittyImageFrame>(animation->frames, animation->frame_capacity));
  allocator.destroy(animation);
  image.animation = nullptr;
}

void kitty_storage_remove_placement(KittyImageStorage& storage, Screen& screen, uint32_t position) {
  KittyPlacement& placement = indexed_map_values(storage.placements)[position];
  // The pin and the key must both be used before the swap, after which this position holds another
  // placement or none. Children of the removed placement are left for the orphan sweep.
  untrack_location(screen, placement.location);
  drop_placement_reference(storage, indexed_map_keys(storage.placements)[position].image_id);
  indexed_map_swap_remove(storage.placements, position);
}

void kitty_image_storage_deinit(KittyImageStorage& storage, const Allocator& allocator, Screen& screen) {
  if (storage.loading != nullptr) {
    kitty_loading_image_deinit(*storage.loading, allocator);
    allocator.destroy(storage.loading);
    storage.loading = nullptr;
  }
  // Pins are reachable only through the placements, so they are released before the map is freed.
  // The byte total is not reset here.
  for (KittyPlacement& placement : indexed_map_values(storage.placements)) {
    untrack_location(screen, placement.location);
  }
  indexed_map_deinit(storage.placements, allocator);
  for (KittyImage& image : indexed_map_values(storage.images)) kitty_image_deinit(image, allocator);
  indexed_map_deinit(storage.images, allocator);
}

}  // namespace plinket::terminal
