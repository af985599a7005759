/*
 * Carries out delete commands on the active screen's image storage. kitty_gfx_delete branches on
 * the selector kind; choosing by id, cell, column, row or z-index comes down to a predicate given
 * to remove_matching, which walks the placements and can release their images. Placements go
 * before image data, since an image is released only once nothing shows it. Frame deletion takes
 * its own path: it edits the image's frame list and the byte count, and marks the change itself.
 * For the rest, placement and image counts from before and after decide whether the storage is
 * marked changed.
 */
#include "engine/terminal/kitty/kitty_gfx_delete.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";
// The largest 0-based coordinate, 65535, which still fits the 16-bit x of a Point.
constexpr uint32_t kMaxCoordinate = std::numeric_limits<uint16_t>::max();

// Removes every placement `matches` picks; with `release` each one's image
// goes once nothing shows it.
template <typename Match>
void remove_matching(KittyImageStorage& storage, const Allocator& allocator, Screen& screen, bool release,
                     Match&& matches) {
  // The count is read again on each pass because a removal shrinks the list.
  for (uint32_t i = 0; i < storage.placements.count;) {
    // A copy, not a reference: the removal below vacates this slot, and the image id is still
    // needed after it.
    const KittyPlacementKey key = indexed_map_keys(storage.placements)[i];
    if (!matches(key, indexed_map_values(storage.placements)[i])) {
      ++i;
      continue;
    }
    // The last placement moves into slot i, which is looked at next.
    kitty_storage_remove_placement(storage, screen, i);
    if (release) kitty_storage_release_image(storage, allocator, key.image_id);
  }
}

// The cells a placement covers depend on its image's pixel size. A placement whose image is not
// stored yields none, so the cell, column and row selectors pass it over.
std::optional<KittyCellRect> cell_rect(const KittyImageStorage& storage, const Terminal& terminal,
                                       const KittyPlacementKey& key, const KittyPlacement& placement) {
  const KittyImage* image = indexed_map_get(storage.images, key.image_id);
  if (image == nullptr) return std::nullopt;
  return kitty_placement_intersects(placement, image->width, image->height, terminal);
}

// Drops the column so that pins compare by row alone.
Pin row_of(Pin pin) {
  pin.x = 0;
  return pin;
}

// With the columns kept, a cell at column 2 in the top row of a rectangle starting at column 5
// would sort before its top left corner and be missed.
bool row_within(const KittyCellRect& rect, Pin cell) {
  return pin_is_between(row_of(cell), row_of(rect.top_left), row_of(rect.bottom_right));
}

// Columns and rows are tested apart because the span between two pins runs on through whole rows,
// while a placement is a rectangle.
bool contains(const KittyCellRect& rect, Pin cell) {
  return cell.x >= rect.top_left.x && cell.x <= rect.bottom_right.x && row_within(rect, cell);
}

// With z set, only placements at that z-index can match; without it any z-index does. A cell that
// has no pin removes nothing.
void delete_at(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, Point cell,
               std::optional<int32_t> z, bool delete_data) {
  Screen& screen = *terminal.active;
  std::optional<Pin> at = page_list_pin(screen.pages, cell);
  if (!at) return;
  remove_matching(storage, allocator, screen, delete_data, [&](const auto& key, const KittyPlacement& placement) {
    if (z && placement.z != *z) return false;
    std::optional<KittyCellRect> rect = cell_rect(storage, terminal, key, placement);
    return rect && contains(*rect, *at);
  });
}

// 1-based coordinates; none for 0 or beyond the largest cell coordinate.
std::optional<Point> selector_cell(uint32_t x, uint32_t y) {
  // Zero is refused before the subtraction below, where it would wrap to 4294967295.
  if (x == 0 || y == 0) {
    kitty_log_delete_cell_coords();
    return std::nullopt;
  }
  // Tested before x is narrowed: 65536 becomes column 65535, but 65537 would be cut to column 0
  // and hit unrelated placements.
  if (x - 1 > kMaxCoordinate || y - 1 > kMaxCoordinate) return std::nullopt;
  return Point{uint16_t(x - 1), y - 1, PointTag::active};
}

void delete_column(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, uint32_t x,
                   bool delete_data) {
  if (x == 0) {
    log_warn(kScope, "delete column must be greater than zero");
    return;
  }
  remove_matching(storage, allocator, *terminal.active, delete_data, [&](const auto& key, const auto& placement) {
    std::optional<KittyCellRect> rect = cell_rect(storage, terminal, key, placement);
    // Column 5 is index 4, so a placement over indexes 3 to 6 matches. x is compared at full
    // width, so a huge value cannot wrap onto a real column.
    return rect && rect->top_left.x <= x - 1 && x - 1 <= rect->bottom_right.x;
  });
}

void delete_row(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, uint32_t y,
                bool delete_data) {
  if (y == 0) {
    log_warn(kScope, "delete row must be greater than zero");
    return;
  }
  if (y - 1 > kMaxCoordinate) return;
  Screen& screen = *terminal.active;
  // Column 0 stands for the whole row, as row_within ignores the column.
  std::optional<Pin> row = page_list_pin(screen.pages, Point{0, y - 1, PointTag::active});
  if (!row) return;
  remove_matching(storage, allocator, screen, delete_data, [&](const auto& key, const auto& placement) {
    std::optional<KittyCellRect> rect = cell_rect(storage, terminal, key, placement);
    return rect && row_within(*rect, *row);
  });
}

void delete_range(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, uint32_t first,
                  uint32_t last, bool delete_data) {
  // Both ends are included, so 3 to 3 picks a single image. A last id of 0 or a reversed range
  // does nothing.
  if (last == 0 || first > last) return;
  auto in_range = [&](uint32_t id) { return id >= first && id <= last; };
  // Release is off here because the walk below covers the images in the range whether or not they
  // had placements.
  remove_matching(storage, allocator, *terminal.active, false,
                  [&](const auto& key, const auto&) { return in_range(key.image_id); });
  if (!delete_data) return;
  // Walks the images rather than the ids: a range may span every id.
  for (uint32_t i = 0; i < storage.images.count;) {
    const KittyImage& image = indexed_map_values(storage.images)[i];
    const uint32_t before = storage.images.count;
    if (in_range(image.id)) kitty_storage_release_image(storage, allocator, image.id);
    // The count tells whether the release took the image out. If it did, index i is looked at
    // again, since another image may now sit there; if not, i must move on or the loop would not
    // end.
    if (storage.images.count == before) ++i;
  }
}

// The stamp is read after the storage is marked, so the image carries the value the mark left. A
// chunked frame transmission aimed at this image compares the stamp when it completes and is
// refused if it differs.
void mark_image_changed(KittyImageStorage& storage, KittyImage& image) {
  kitty_storage_mark_changed(storage);
  image.content_stamp = storage.change_stamp;
}

// What a frame counts for in total_bytes. A recorded size wins over the span's, so a frame whose
// pixels are absent still has its count.
uint64_t frame_bytes(const KittyImageFrame& frame) {
  return frame.recorded_bytes != 0 ? frame.recorded_bytes : frame.pixels.size();
}

// Removes frame `r` (0 and 1 the image's own pixels, the next frame taking
// their place); returns the frame list position that went.
uint32_t remove_frame(KittyImageStorage& storage, const Allocator& allocator, KittyImage& image, uint32_t r) {
  // The caller must make sure that the animation exists and holds at least one extra frame:
  // frames[0] is read below and the count drops by one.
  KittyAnimation& animation = *image.animation;
  uint32_t position = 0;
  if (r >= 2) {
    // Frame 2 is frames[0]. A number past the end means the last frame: with frame_count 3, r = 9
    // gives min(9, 4) - 2 = 2.
    position = std::min(r, animation.frame_count + 1) - 2;
    KittyImageFrame& frame = animation.frames[position];
    storage.total_bytes -= frame_bytes(frame);
    allocator.free_array(frame.pixels);
  } else {
    // The old pixels leave the count whether owned or not, but only owned ones are freed.
    storage.total_bytes -= image.data.size();
    if (!image.data_not_owned) allocator.free_array(image.data);
    const KittyImageFrame& first = animation.frames[0];
    image.data_not_owned = kitty_frame_pending(first);
    // A pending frame has no pixels to hand over, so the image gets a null span that still carries
    // the recorded size. Removing this image frame in turn then subtracts the right amount.
    image.data = image.data_not_owned
                     ? std::span<uint8_t>(static_cast<uint8_t*>(nullptr), static_cast<size_t>(first.recorded_bytes))
                     : first.pixels;
    // The frame's bytes, already counted, now are the image's own.
    image.format = static_cast<uint8_t>(KittyFormat::rgba);
    animation.root_gap = first.gap;
  }
  // Shifts the later frames down one slot. When the image took over frames[0], this drops the old
  // entry without freeing the pixels, which now belong to the image.
  std::copy(animation.frames + position + 1, animation.frames + animation.frame_count, animation.frames + position);
  animation.frame_count -= 1;
  return position;
}

void delete_frames(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                   const KittyDelete& selector) {
  if (selector.image_id == 0 && selector.image_number == 0) {
    log_warn(kScope, "delete animation frames requires image id or number");
    return;
  }
  KittyImage* image = kitty_storage_image_by_id(storage, selector.image_id, selector.image_number);
  if (image == nullptr) {
    log_warn(kScope, "delete animation frames for unknown image id={} number={}", selector.image_id,
             selector.image_number);
    return;
  }
  // With no extra frame there is nothing to drop from the list: the upper-case selector removes
  // the image with its placements, the lower-case one does nothing.
  if (image->animation == nullptr || image->animation->frame_count == 0) {
    if (selector.delete_images) kitty_delete_by_id(storage, allocator, terminal, image->id, 0, true);
    return;
  }
  const uint32_t position = remove_frame(storage, allocator, *image, selector.frame);
  KittyAnimation& animation = *image->animation;
  // frame_count is also the highest valid current_frame, as 0 stands for the image's own pixels.
  // If 3 extra frames shrink to 2 while current_frame is 3, it is pulled back to 2 and its timing
  // starts afresh.
  if (animation.current_frame > animation.frame_count) {
    animation.current_frame = animation.frame_count;
    animation.timing_marks = {};
    mark_image_changed(storage, *image);
  } else if (animation.current_frame == position) {
    animation.timing_marks = {};
    mark_image_changed(storage, *image);
  } else {
    if (animation.current_frame > position) animation.current_frame -= 1;
    kitty_storage_mark_changed(storage);
  }
}

}  // namespace

void kitty_gfx_delete_image(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                            uint32_t image_id) {
  // Goes through the full action rather than kitty_delete_by_id, so that the storage is also
  // marked changed.
  kitty_gfx_delete(storage, allocator, terminal,
                   KittyDelete{.kind = KittyDeleteKind::id, .delete_images = true, .image_id = image_id});
}

void kitty_log_delete_cell_coords() { log_warn(kScope, "delete intersect cell coords must be at least 1"); }

void kitty_delete_by_id(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                        uint32_t image_id, uint32_t placement_id, bool delete_data) {
  remove_matching(storage, allocator, *terminal.active, false, [&](const KittyPlacementKey& key, const auto&) {
    if (key.image_id != image_id) return false;
    // A given placement id matches only the external kind; a placement of another kind with the
    // same number stays.
    return placement_id == 0 || (key.placement_id == placement_id && key.kind == KittyPlacementIdKind::external);
  });
  // Done once after the walk rather than per placement, so an image that had no placements is
  // released as well.
  if (delete_data) kitty_storage_release_image(storage, allocator, image_id);
}

void kitty_delete_at_cell(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, Point cell,
                          bool delete_data) {
  delete_at(storage, allocator, terminal, cell, std::nullopt, delete_data);
}

void kitty_delete_at_cell_z(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal, Point cell,
                            int32_t z, bool delete_data) {
  delete_at(storage, allocator, terminal, cell, z, delete_data);
}

void kitty_gfx_delete(KittyImageStorage& storage, const Allocator& allocator, Terminal& terminal,
                      const KittyDelete& selector) {
  const uint32_t placements = storage.placements.count;
  const uint32_t images = storage.images.count;
  const bool data = selector.delete_images;
  Screen& screen = *terminal.active;
  switch (selector.kind) {
    case KittyDeleteKind::all:
      kitty_storage_delete_active_placements(storage, allocator, terminal, data);
      break;
    case KittyDeleteKind::id:
      kitty_delete_by_id(storage, allocator, terminal, selector.image_id, selector.placement_id, data);
      break;
    case KittyDeleteKind::number:
      // Number 0 names no image, so the lookup is skipped.
      if (selector.image_number == 0) break;
      if (const KittyImage* image = kitty_storage_image_by_id(storage, 0, selector.image_number)) {
        kitty_delete_by_id(storage, allocator, terminal, image->id, selector.placement_id, data);
      }
      break;
    case KittyDeleteKind::cursor:
      // The cursor is already 0-based and so bypasses selector_cell.
      kitty_delete_at_cell(storage, allocator, terminal, Point{screen.cursor.x, screen.cursor.y, PointTag::active},
                           data);
      break;
    case KittyDeleteKind::frames:
      delete_frames(storage, allocator, terminal, selector);
      break;
    case KittyDeleteKind::cell:
      if (std::optional<Point> cell = selector_cell(selector.x, selector.y)) {
        kitty_delete_at_cell(storage, allocator, terminal, *cell, data);
      }
      break;
    case KittyDeleteKind::cell_z:
      if (std::optional<Point> cell = selector_cell(selector.x, selector.y)) {
        kitty_delete_at_cell_z(storage, allocator, terminal, *cell, selector.z, data);
      }
      break;
    case KittyDeleteKind::range:
      // For this kind x and y hold the first and last image id, not coordinates.
      delete_range(storage, allocator, terminal, selector.x, selector.y, data);
      break;
    case KittyDeleteKind::column:
      delete_column(storage, allocator, terminal, selector.x, data);
      break;
    case KittyDeleteKind::row:
      delete_row(storage, allocator, terminal, selector.y, data);
      break;
    case KittyDeleteKind::z:
      remove_matching(storage, allocator, screen, data, [&](const auto&, const KittyPlacement& placement) {
        // Virtual placements stay even when their z-index is equal.
        return placement.location.kind != KittyPlacementLocationKind::virtual_ && placement.z == selector.z;
      });
      break;
  }
  kitty_storage_delete_placements(storage, {.allocator = &allocator, .free_images = data});
  // The branches add no entries, so equal counts mean that none went. Removing a frame alters
  // neither count, which is why delete_frames marks the storage itself.
  if (storage.placements.count != placements || storage.images.count != images) kitty_storage_mark_changed(storage);
}

}  // namespace plinket::terminal
