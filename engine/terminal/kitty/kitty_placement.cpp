/*
 * Keeps kitty placements consistent with the cells they sit on. A region scroll takes two steps:
 * kitty_placements_adjust_for_region_scroll runs before the cells move, trimming or removing
 * placements and recording target points, and kitty_pin_moves_apply writes those points into the
 * pins afterwards; the caller then frees the list. The other functions add, look up and remove
 * placements in the storage's map. Removal fills the freed slot with the last entry, so loops that
 * remove look at the same index again, and positions or references into the map do not outlive a
 * removal.
 */
#include "engine/terminal/kitty/kitty_placement.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_placement_geometry.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";
constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

uint32_t saturate(uint64_t value) { return value > kMax32 ? kMax32 : uint32_t(value); }
// Stops at 0, where plain unsigned subtraction would wrap to a huge pixel count.
uint32_t sub_floor(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

// Screen pixels of the drawn placement as image pixels: "c" alone scales the
// image, so the two differ.
uint64_t drawn_to_source(const KittyPlacement& placement, const KittyImage& image, const Terminal& terminal,
                         uint32_t drawn) {
  // Scales by source height over drawn height, rounding down: when 100 source rows are drawn 200
  // pixels high, 50 drawn pixels are 25 source rows. The product is taken in 64 bits so it cannot
  // overflow, and a drawn height of 0 skips the division.
  const uint32_t drawn_height = kitty_placement_pixel_size(placement, image.width, image.height, terminal).height;
  const uint32_t source_height = kitty_placement_source_size(placement, image.width, image.height).height;
  if (drawn_height == 0) return drawn;
  return uint64_t{drawn} * source_height / drawn_height;
}

// Cuts the bottom `cut` of the `covered` rows from what the placement shows;
// false when nothing would be left.
bool trim_bottom(KittyPlacement& placement, const KittyImage& image, const Terminal& terminal, uint32_t cut,
                 uint32_t covered) {
  // The origin is clamped to the image, so the rectangle stored at the end starts within it even
  // if the placement's own values lay beyond.
  const uint32_t sx = std::min(placement.source_x, image.width);
  const uint32_t sy = std::min(placement.source_y, image.height);
  const PixelSize source = kitty_placement_source_size(placement, image.width, image.height);
  if (source.height == 0) return false;
  uint32_t height = 0;
  if (placement.rows != 0) {
    // With an explicit row count the image is stretched over its rows, so the cut is proportional:
    // 1 of 4 rows from a source height of 100 removes 25, leaving 75 shown on 3 rows.
    const uint64_t pixels = covered == 0 ? 0 : uint64_t{source.height} * cut / covered;
    if (pixels >= source.height) return false;
    height = source.height - uint32_t(pixels);
    placement.rows -= std::min(cut, placement.rows);
  } else {
    // Without a row count the image keeps its scale, so the cut is worked out in screen pixels.
    // With cells 20 high, 3 rows covered and 1 cut, 40 pixels stay visible; an offset of 5 leaves
    // 35 for the image.
    const uint32_t visible = saturate(uint64_t{terminal_cell_size(terminal).height} * sub_floor(covered, cut));
    const uint32_t offset = kitty_placement_clamped_offset(placement, terminal).height;
    // Only the gap above the image would remain visible.
    if (offset >= visible) return false;
    const uint64_t shown = drawn_to_source(placement, image, terminal, visible - offset);
    // A source height of 0 would mean the whole image again.
    if (shown == 0) return false;
    height = uint32_t(std::min<uint64_t>(source.height, shown));
  }
  // The resolved rectangle replaces the placement's fields only now, because the size helpers
  // above must see the placement as it was before the cut.
  placement.source_x = sx;
  placement.source_y = sy;
  placement.source_width = source.width;
  placement.source_height = height;
  return true;
}

// Cuts the top `cut` of the `covered` rows; false when nothing would be left.
bool trim_top(KittyPlacement& placement, const KittyImage& image, const Terminal& terminal, uint32_t cut,
              uint32_t covered) {
  const uint32_t sx = std::min(placement.source_x, image.width);
  const uint32_t sy = std::min(placement.source_y, image.height);
  const PixelSize source = kitty_placement_source_size(placement, image.width, image.height);
  uint64_t pixels = 0;
  if (placement.rows != 0) {
    // `covered` must not be 0 here; scroll_placement returns early for a placement that covers no
    // cell.
    pixels = uint64_t{source.height} * cut / covered;
  } else {
    // The offset's pixels above the image are cut first, and with them the
    // offset itself.
    const uint32_t offset = kitty_placement_clamped_offset(placement, terminal).height;
    // With cells 20 high, 1 row cut and an offset of 5, the gap absorbs 5 pixels and the image
    // loses 15. A cut smaller than the offset takes nothing from the image.
    const uint32_t drawn = sub_floor(saturate(uint64_t{terminal_cell_size(terminal).height} * cut), offset);
    pixels = drawn_to_source(placement, image, terminal, drawn);
    placement.y_offset = 0;
  }
  // Tested before the subtraction below, which would otherwise wrap, or store a height of 0.
  if (source.height <= pixels) return false;
  placement.source_x = sx;
  // The origin moves down by as much as the height shrinks, so the bottom edge of the source stays
  // put: cutting 25 from rows 0 to 100 leaves 25 to 100.
  placement.source_y = sy + uint32_t(pixels);
  placement.source_width = source.width;
  placement.source_height = source.height - uint32_t(pixels);
  if (placement.rows != 0) placement.rows -= std::min(cut, placement.rows);
  return true;
}

// `keep` covers both a placement that stays and one that moves whole; the other two tell the
// caller that the picture itself changed.
enum class ScrollOutcome : uint8_t { keep, trimmed, removed };

struct ScrollResult {
  ScrollOutcome outcome = ScrollOutcome::keep;
  uint32_t y = 0;  // the active row the pin goes to, unless removed
};

// What a scroll of the region by `delta` rows does to a placement at active
// row y, column x. Only a placement wholly inside the region moves with it;
// any other stays where it is on screen.
ScrollResult scroll_placement(const Terminal& terminal, const KittyImage* image, KittyPlacement& placement,
                              uint32_t x, uint32_t y, int32_t delta) {
  const ScrollRegion& region = terminal.scroll_region;
  // Without the image there is no size to test against the region, so the placement is left where
  // it is.
  if (image == nullptr) return {ScrollOutcome::keep, y};
  const GridSize covered = kitty_placement_grid_size(placement, *image, terminal);
  const uint32_t cols = covered.columns;
  const uint32_t n = covered.rows;
  // The zero tests come first because n - 1 would wrap, and the sums use 64 bits for the same
  // reason. Columns past the screen's edge are ignored: with 80 columns, x = 78 and 5 columns
  // wide, the last column counts as 79.
  if (cols == 0 || n == 0 || y < region.top || uint64_t{y} + n - 1 > region.bottom || x < region.left ||
      std::min<uint64_t>(uint64_t{x} + cols, terminal.cols) - 1 > region.right) {
    return {ScrollOutcome::keep, y};
  }
  // Signed, since a scroll up can carry the top above row 0. Take region rows 5 to 10 and a
  // placement at row 6, 3 rows high: delta -2 gives moved = 4 and above = 1, so it is cut and
  // pinned at 5; delta 3 gives moved = 9 and below = 1, so it is cut and pinned at 9.
  const int64_t moved = int64_t{y} + delta;
  const int64_t above = std::max<int64_t>(0, int64_t{region.top} - moved);
  const int64_t below = std::max<int64_t>(0, moved + n - 1 - region.bottom);
  // Every row has left the region. Short of that, at most one of the two is above 0, because the
  // placement fitted the region before the move.
  if (above >= n || below >= n) return {ScrollOutcome::removed};
  if (above > 0) {
    if (!trim_top(placement, *image, terminal, uint32_t(above), n)) return {ScrollOutcome::removed};
    return {ScrollOutcome::trimmed, region.top};
  }
  if (below > 0) {
    if (!trim_bottom(placement, *image, terminal, uint32_t(below), n)) return {ScrollOutcome::removed};
    return {ScrollOutcome::trimmed, uint32_t(moved)};
  }
  return {ScrollOutcome::keep, uint32_t(moved)};
}

// The first growth makes room for every placement, which is the most a
// scroll moves.
bool record_move(KittyPinMoves& moves, KittyPinMove move, uint32_t placements) {
  // items and capacity change only once the allocation has succeeded, so after a failure the moves
  // recorded earlier are still usable.
  if (moves.count == moves.capacity) {
    const uint32_t capacity = moves.capacity == 0 ? std::max(placements, 8u) : moves.capacity * 2;
    void* grown = moves.allocator.realloc(moves.items, sizeof(KittyPinMove) * moves.capacity, alignof(KittyPinMove),
                                          sizeof(KittyPinMove) * capacity);
    if (grown == nullptr) return false;
    moves.items = static_cast<KittyPinMove*>(grown);
    moves.capacity = capacity;
  }
  moves.items[moves.count++] = move;
  return true;
}

// A pinned placement whose top-left or bottom-right cell lies in the active
// area. A placement whose image is missing counts by its top-left alone.
bool reaches_active(const KittyImageStorage& storage, const Terminal& terminal, const PageList& list,
                    const KittyPlacementKey& key, const KittyPlacement& placement) {
  const Pin* pin = placement.location.pin;
  if (placement.location.kind != KittyPlacementLocationKind::pin || pin == nullptr || pin->garbage) return false;
  // Tested before the image is looked up, so that a placement with a missing image can still count
  // by this corner.
  if (page_list_pin_in_active(list, *pin)) return true;
  const KittyImage* image = indexed_map_get(storage.images, key.image_id);
  if (image == nullptr) return false;
  const GridSize covered = kitty_placement_grid_size(placement, *image, terminal);
  if (covered.columns == 0 || covered.rows == 0) return false;
  // Both corners are inclusive: 3 rows starting at row y end at y + 2.
  return page_list_pin_in_active(list, pin_down_overflow(*pin, covered.rows - 1).pin);
}

}  // namespace

std::optional<KittyPlacement> kitty_placement_map_get(const KittyPlacementMap& map, const KittyPlacementKey& key) {
  const KittyPlacement* placement = indexed_map_get(map, key);
  if (placement == nullptr) return std::nullopt;
  return *placement;
}

Result<void> kitty_placement_map_put(KittyPlacementMap& map, const Allocator& allocator, const KittyPlacementKey& key,
                                     const KittyPlacement& placement) {
  return indexed_map_put(map, allocator, key, placement);
}

void kitty_storage_untrack_placement_pin(KittyImageStorage& storage, Screen& screen, const KittyPlacementKey& key) {
  // A key that is not in the map is silently ignored.
  if (std::optional<uint32_t> at = indexed_map_find(storage.placements, key)) {
    kitty_storage_remove_placement(storage, screen, *at);
  }
}

void kitty_storage_delete_placements(KittyImageStorage& storage, KittyPlacementFilter filter) {
  // An allocator passed without `free_images` has no effect: null goes on and no image is freed.
  kitty_storage_delete_orphaned_placements(storage, filter.free_images ? filter.allocator : nullptr);
}

void kitty_storage_remove_stale_placements(KittyImageStorage& storage, Screen& screen) {
  bool removed = false;
  // i advances only when nothing was removed. From A, B, C, removing A leaves C, B, and slot 0
  // must be checked again for C.
  for (uint32_t i = 0; i < storage.placements.count;) {
    const KittyPlacementLocation& location = indexed_map_values(storage.placements)[i].location;
    if (location.kind == KittyPlacementLocationKind::pin && location.pin != nullptr && location.pin->garbage) {
      kitty_storage_remove_placement(storage, screen, i);
      removed = true;
    } else {
      ++i;
    }
  }
  // With nothing removed no placement can have lost its parent here, so the sweep and the change
  // mark are skipped.
  if (!removed) return;
  kitty_storage_delete_placements(storage);
  kitty_storage_mark_changed(storage);
}

Result<void> kitty_storage_add_placement(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                         uint32_t image_id, uint32_t placement_id, const KittyPlacement& placement) {
  // Done before any position is looked up, because removals move entries within the map.
  kitty_storage_remove_stale_placements(storage, screen);
  KittyImage* image = indexed_map_get(storage.images, image_id);
  if (image == nullptr) return fail(Error::OutOfMemory);
  KittyPlacementKey key{image_id, placement_id, KittyPlacementIdKind::external};
  // The kind is part of the key, so internal id 1 and external id 1 do not collide. Each add with
  // id 0 takes a new number and so makes a new placement, never a replacement.
  if (placement_id == 0) key = {image_id, storage.next_internal_placement_id++, KittyPlacementIdKind::internal};
  std::optional<uint32_t> at = indexed_map_find(storage.placements, key);
  // Only a new key raises the count, so a replacement is allowed even at the limit. Checking
  // before the insert means a refusal leaves no half-made entry behind.
  if (!at && kitty_image_placement_count(*image) + 1 >= (1u << 30)) return fail(Error::OutOfMemory);
  Result<IndexedMapPut> put = indexed_map_get_or_put(storage.placements, allocator, key);
  if (!put) return fail(Error::OutOfMemory);
  KittyPlacement& slot = indexed_map_values(storage.placements)[put->position];
  if (put->existed) {
    // The old pin has to be untracked before the slot is overwritten, which would lose the pointer
    // to it.
    if (slot.location.kind == KittyPlacementLocationKind::pin && slot.location.pin != nullptr) {
      page_list_untrack_pin(screen.pages, slot.location.pin);
    }
  } else {
    // The count is kept inside the image's flags, in steps of this unit, and has to match the
    // number of entries for the image.
    image->flags += kKittyPlacementCountUnit;
  }
  slot = placement;
  kitty_storage_mark_changed(storage);
  return {};
}

std::optional<KittyCellRect> kitty_placement_intersects(const KittyPlacement& placement, uint32_t width,
                                                        uint32_t height, const Terminal& terminal) {
  const Pin* pin = placement.location.pin;
  if (placement.location.kind != KittyPlacementLocationKind::pin || pin == nullptr || pin->garbage) return std::nullopt;
  KittyImage image{.width = width, .height = height};
  const GridSize covered = kitty_placement_grid_size(placement, image, terminal);
  if (covered.columns == 0 || covered.rows == 0) return std::nullopt;
  // A placement reaching past the list's end covers its last row.
  Pin bottom = pin_down_overflow(*pin, covered.rows - 1).pin;
  // Clips at the last column: from x = 78, 5 columns on an 80-column screen end at 79, not 82.
  // That also makes the value fit the narrower type below.
  const uint64_t last = std::min<uint64_t>(uint64_t{pin->x} + covered.columns - 1, terminal.cols - 1u);
  bottom.x = uint16_t(last);
  return KittyCellRect{*pin, bottom};
}

void kitty_storage_delete_active_placements(KittyImageStorage& storage, const Allocator& allocator,
                                            Terminal& terminal, bool release_images) {
  Screen& screen = *terminal.active;
  for (uint32_t i = 0; i < storage.placements.count;) {
    // Copied, not referenced: the image id is still needed after the removal has put another entry
    // in this slot.
    const KittyPlacementKey key = indexed_map_keys(storage.placements)[i];
    if (!reaches_active(storage, terminal, screen.pages, key, indexed_map_values(storage.placements)[i])) {
      ++i;
      continue;
    }
    // The last placement moves into slot i, which is looked at next.
    kitty_storage_remove_placement(storage, screen, i);
    // Comes after the removal, so that the placement just removed no longer counts as a use of the
    // image.
    if (release_images) kitty_storage_release_image(storage, allocator, key.image_id);
  }
}

std::optional<KittyPinMoves> kitty_placements_adjust_for_region_scroll(Terminal& terminal, int32_t delta,
                                                                       bool region_rows_only) {
  const ScrollRegion& region = terminal.scroll_region;
  Screen& screen = *terminal.active;
  // Without scrollback the top line is discarded, and a pin on it would stay
  // behind on the screen's first row: such a screen is adjusted like a region.
  if (region.top == 0 && region.bottom + 1u == terminal.rows && region.left == 0 &&
      region.right + 1u == terminal.cols && !screen.no_scrollback) {
    return std::nullopt;
  }
  KittyImageStorage& storage = screen.images;
  // Carries its allocator from the start, so the list can be freed even if nothing is recorded.
  KittyPinMoves moves{.allocator = screen.allocator};
  bool changed = false;
  for (uint32_t i = 0; i < storage.placements.count;) {
    KittyPlacement& placement = indexed_map_values(storage.placements)[i];
    Pin* pin = placement.location.pin;
    if (placement.location.kind != KittyPlacementLocationKind::pin || pin == nullptr || pin->garbage) {
      ++i;
      continue;
    }
    const std::optional<Point> at = page_list_point_from_pin(screen.pages, PointTag::active, *pin);
    // A pin without a point in the active area is left to the page list and gets no entry.
    if (!at || (region_rows_only && (at->y < region.top || at->y > region.bottom))) {
      ++i;
      continue;
    }
    const KittyImage* image = indexed_map_get(storage.images, indexed_map_keys(storage.placements)[i].image_id);
    // Trims the placement in place through the reference into the map, which holds until something
    // is removed.
    const ScrollResult result = scroll_placement(terminal, image, placement, at->x, at->y, delta);
    if (result.outcome == ScrollOutcome::removed) {
      kitty_storage_remove_placement(storage, screen, i);
      changed = true;
      continue;
    }
    changed = changed || result.outcome == ScrollOutcome::trimmed;
    // A placement that stays is recorded as well, with its present point: the scroll may carry its
    // pin along with the cells, and applying the move puts it back.
    if (!record_move(moves, KittyPinMove{pin, at->x, uint16_t(result.y)}, storage.placements.count)) {
      log_warn(kScope, "OOM adjusting image placement for scroll");
    }
    ++i;
  }
  if (changed) {
    // Left until the loop is done, since this sweep removes entries too and would disturb the
    // index.
    kitty_storage_delete_placements(storage);
    kitty_storage_mark_changed(storage);
  }
  return moves;
}

// Writes through the pointers recorded before the scroll, so no placement may be removed between
// the two steps; its pin would be untracked while still listed here.
void kitty_pin_moves_apply(PageList& list, const KittyPinMoves& moves) {
  for (uint32_t i = 0; i < moves.count; ++i) {
    const KittyPinMove& move = moves.items[i];
    if (std::optional<Pin> pin = page_list_pin(list, Point{move.x, move.y, PointTag::active})) *move.pin = *pin;
  }
}

void kitty_pin_moves_free(KittyPinMoves& moves) {
  // The size passed is that of the capacity allocated, not of the moves in use. The fields are
  // then reset, leaving an empty list that no longer points at the freed block.
  moves.allocator.free(moves.items, sizeof(KittyPinMove) * moves.capacity, alignof(KittyPinMove));
  moves.items = nullptr;
  moves.count = 0;
  moves.capacity = 0;
}

}  // namespace plinket::terminal
