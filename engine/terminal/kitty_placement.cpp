/*
 * Works out how many pixels and grid cells a kitty image placement covers, and uses that to delete
 * placements on screen and to carry them along when a scroll region moves. Sizes flow from the
 * cell size and the visible source part to pixels and then to cells, with widened or saturated
 * arithmetic because the values come from the client. A region scroll runs in two stages: the
 * adjustment trims or removes placements and returns a list of target rows, and applying that list
 * later sets the pins. The list owns memory and has to be freed by its holder.
 */
#include "engine/terminal/kitty_placement.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/terminal/indexed_map.h"
#include "engine/terminal/page_list.h"
#include "engine/terminal/point.h"
#include "engine/terminal/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";
constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

// Clamps where a plain cast would wrap: 5000000000 becomes 4294967295, not 705032704.
uint32_t saturate(uint64_t value) { return value > kMax32 ? kMax32 : uint32_t(value); }
// Unsigned subtraction that stops at 0, so a source offset past the image's edge gives an empty
// size and not a huge one.
uint32_t sub_floor(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The cell size in pixels; 0 in a direction where the terminal has fewer
// pixels than cells.
Size cell_size(const Terminal& terminal) {
  // Whole pixels only: 805 pixels over 80 columns give cells of 10, and the remaining 5 are
  // ignored.
  return {terminal.width_px < terminal.cols ? 0 : terminal.width_px / terminal.cols,
          terminal.height_px < terminal.rows ? 0 : terminal.height_px / terminal.rows};
}

// The pixel offsets inside the first cell, kept inside that cell.
Size clamped_offsets(const KittyPlacement& placement, Size cell) {
  // An offset of 15 in a cell 10 wide becomes 9. The zero check comes first because cell.width - 1
  // would wrap.
  return {cell.width == 0 ? 0 : std::min(placement.x_offset, cell.width - 1),
          cell.height == 0 ? 0 : std::min(placement.y_offset, cell.height - 1)};
}

// The part of the image the placement shows; a source width or height of 0
// reaches the image's edge.
Size source_size(const KittyPlacement& placement, uint32_t width, uint32_t height) {
  // For an image 20 wide with source_x 5, 15 pixels remain: a source width of 50 is cut to 15, and
  // a source_x of 30 leaves 0.
  const uint32_t right = sub_floor(width, placement.source_x);
  const uint32_t below = sub_floor(height, placement.source_y);
  return {placement.source_width == 0 ? right : std::min(placement.source_width, right),
          placement.source_height == 0 ? below : std::min(placement.source_height, below)};
}

// value × numerator / denominator, rounded to nearest.
uint32_t scale(uint32_t value, uint32_t numerator, uint32_t denominator) {
  // Adding half the denominator does the rounding: 10 × 5 / 3 is (50 + 1) / 3 = 17. The product is
  // formed in 64 bits, where it can't overflow. An empty source gives a denominator of 0 and so a
  // size of 0.
  if (denominator == 0) return 0;
  return saturate((uint64_t{value} * numerator + denominator / 2) / denominator);
}

// Without columns and rows the source is shown at its own size. With both it is stretched over the
// cells, less the offset in the first one. With only one, the other side follows the source's
// proportions: a 20 × 10 source over 4 columns of 10 pixels is 40 wide and 40 × 10 / 20 = 20 high.
Size pixel_size(const KittyPlacement& placement, const KittyImage& image, Size cell) {
  const Size source = source_size(placement, image.width, image.height);
  if (placement.columns == 0 && placement.rows == 0) return source;
  const Size offsets = clamped_offsets(placement, cell);
  const uint32_t width = sub_floor(saturate(uint64_t{cell.width} * placement.columns), offsets.width);
  const uint32_t height = sub_floor(saturate(uint64_t{cell.height} * placement.rows), offsets.height);
  if (placement.columns != 0 && placement.rows != 0) return {width, height};
  if (placement.columns != 0) return {width, scale(width, source.height, source.width)};
  return {scale(height, source.width, source.height), height};
}

// Rounds up, as a partly covered cell counts: 25 pixels at offset 8 end at 33, which takes 4 cells
// of 10. The sum is held in 64 bits so that adding cell - 1 can't wrap. An unknown cell size gives
// 0, which callers treat as covering nothing.
uint32_t cells_for(uint32_t pixels, uint32_t offset, uint32_t cell) {
  if (cell == 0) return 0;
  const uint64_t total = saturate(uint64_t{pixels} + offset);
  return uint32_t((total + cell - 1) / cell);
}

// The columns and rows the placement covers on the grid.
Size cells_covered(const KittyPlacement& placement, const KittyImage& image, Size cell) {
  // Explicit columns and rows are taken as they are, so this case works even when the cell size is
  // 0.
  if (placement.columns != 0 && placement.rows != 0) return {placement.columns, placement.rows};
  const Size pixels = pixel_size(placement, image, cell);
  const Size offsets = clamped_offsets(placement, cell);
  return {cells_for(pixels.width, offsets.width, cell.width), cells_for(pixels.height, offsets.height, cell.height)};
}

// Cuts the bottom `cut` of the `covered` rows from what the placement shows;
// false when nothing would be left.
bool trim_bottom(KittyPlacement& placement, const KittyImage& image, Size cell, uint32_t cut, uint32_t covered) {
  // Nothing is written to the placement until success is certain, so false leaves it unchanged.
  // The new source height is at least 1, which matters because a stored 0 would mean "down to the
  // image's edge".
  const uint32_t sx = std::min(placement.source_x, image.width);
  const uint32_t sy = std::min(placement.source_y, image.height);
  const Size source = source_size(placement, image.width, image.height);
  if (source.height == 0) return false;
  uint32_t height = 0;
  // With rows set, the image is scaled to them, so the cut is a share of the source: 60 source
  // pixels over 3 rows with 1 cut lose 20, and rows becomes 2. Without rows, the limit is the
  // height of the remaining cells less the offset: 2 cells of 20 at offset 5 leave 35.
  if (placement.rows != 0) {
    const uint64_t pixels = covered == 0 ? 0 : uint64_t{source.height} * cut / covered;
    if (pixels >= source.height) return false;
    height = source.height - uint32_t(pixels);
    placement.rows -= std::min(cut, placement.rows);
  } else {
    const uint32_t visible = saturate(uint64_t{cell.height} * sub_floor(covered, cut));
    const uint32_t offset = clamped_offsets(placement, cell).height;
    if (offset >= visible) return false;
    height = std::min(source.height, visible - offset);
  }
  placement.source_x = sx;
  placement.source_y = sy;
  placement.source_width = source.width;
  placement.source_height = height;
  return true;
}

// Cuts the top `cut` of the `covered` rows; false when nothing would be left.
bool trim_top(KittyPlacement& placement, const KittyImage& image, Size cell, uint32_t cut, uint32_t covered) {
  const uint32_t sx = std::min(placement.source_x, image.width);
  const uint32_t sy = std::min(placement.source_y, image.height);
  const Size source = source_size(placement, image.width, image.height);
  // The division relies on the caller having ruled out a placement that covers 0 rows. Cutting 1
  // of 3 rows from 60 source pixels moves source_y down by 20 and leaves 40.
  const uint64_t pixels =
      placement.rows != 0 ? uint64_t{source.height} * cut / covered : saturate(uint64_t{cell.height} * cut);
  if (source.height <= pixels) return false;
  placement.source_x = sx;
  placement.source_y = sy + uint32_t(pixels);
  placement.source_width = source.width;
  placement.source_height = source.height - uint32_t(pixels);
  // The caller passes a cut smaller than the covered rows. Were rows to reach 0, it would mean
  // "not given" and the placement would change its scaling.
  if (placement.rows != 0) placement.rows -= std::min(cut, placement.rows);
  return true;
}

// trimmed means that the placement's source part was changed, which the storage must be told
// about; keep covers both a plain move and staying in place.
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
  // Region bounds are inclusive. The right edge is capped at the screen, so a placement at column
  // 78 that is 5 cells wide on an 80-column terminal still counts as inside a full-width region.
  const ScrollRegion& region = terminal.scroll_region;
  if (image == nullptr) return {ScrollOutcome::keep, y};
  const Size cell = cell_size(terminal);
  const Size covered = cells_covered(placement, *image, cell);
  const uint32_t cols = covered.width;
  const uint32_t n = covered.height;
  if (cols == 0 || n == 0 || y < region.top || uint64_t{y} + n - 1 > region.bottom || x < region.left ||
      std::min<uint64_t>(uint64_t{x} + cols, terminal.cols) - 1 > region.right) {
    return {ScrollOutcome::keep, y};
  }
  // A negative delta moves up. In a region of rows 2 to 10, a placement 3 rows high at row 3 with
  // delta -2 would start at row 1: one row is above the region, so it is trimmed and pinned to row
  // 2. At most one of above and below is positive, because the placement fitted the region before
  // the move.
  const int64_t moved = int64_t{y} + delta;
  const int64_t above = std::max<int64_t>(0, int64_t{region.top} - moved);
  const int64_t below = std::max<int64_t>(0, moved + n - 1 - region.bottom);
  if (above >= n || below >= n) return {ScrollOutcome::removed};
  if (above > 0) {
    if (!trim_top(placement, *image, cell, uint32_t(above), n)) return {ScrollOutcome::removed};
    return {ScrollOutcome::trimmed, region.top};
  }
  if (below > 0) {
    if (!trim_bottom(placement, *image, cell, uint32_t(below), n)) return {ScrollOutcome::removed};
    return {ScrollOutcome::trimmed, uint32_t(moved)};
  }
  return {ScrollOutcome::keep, uint32_t(moved)};
}

// Capacity grows 8, 16, 32 and so on. The array pointer is replaced only after the allocation
// succeeded, so on false the moves recorded so far remain usable.
bool record_move(KittyPinMoves& moves, KittyPinMove move) {
  if (moves.count == moves.capacity) {
    const uint32_t capacity = moves.capacity == 0 ? 8 : moves.capacity * 2;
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
  if (page_list_pin_in_active(list, *pin)) return true;
  const KittyImage* image = indexed_map_get(storage.images, key.image_id);
  if (image == nullptr) return false;
  // The top-left may have scrolled out of the active area while lower rows of the image are still
  // in it, so the bottom row is tested too. The check for 0 must come before height - 1, which
  // would wrap.
  const Size covered = cells_covered(placement, *image, cell_size(terminal));
  if (covered.width == 0 || covered.height == 0) return false;
  return page_list_pin_in_active(list, pin_down_overflow(*pin, covered.height - 1).pin);
}

}  // namespace

// Returns a copy, so changing it does not change the stored placement.
std::optional<KittyPlacement> kitty_placement_map_get(const KittyPlacementMap& map, const KittyPlacementKey& key) {
  const KittyPlacement* placement = indexed_map_get(map, key);
  if (placement == nullptr) return std::nullopt;
  return *placement;
}

Result<void> kitty_placement_map_put(KittyPlacementMap& map, const Allocator& allocator, const KittyPlacementKey& key,
                                     const KittyPlacement& placement) {
  return indexed_map_put(map, allocator, key, placement);
}

// A key without a placement is ignored.
void kitty_storage_untrack_placement_pin(KittyImageStorage& storage, Screen& screen, const KittyPlacementKey& key) {
  if (std::optional<uint32_t> at = indexed_map_find(storage.placements, key)) {
    kitty_storage_remove_placement(storage, screen, *at);
  }
}

void kitty_storage_delete_placements(KittyImageStorage& storage, KittyPlacementFilter filter) {
  // The allocator is handed on only when images may be freed; a null pointer keeps them.
  kitty_storage_delete_orphaned_placements(storage, filter.free_images ? filter.allocator : nullptr);
}

void kitty_storage_delete_active_placements(KittyImageStorage& storage, const Allocator& allocator,
                                            Terminal& terminal, bool release_images) {
  Screen& screen = *terminal.active;
  for (uint32_t i = 0; i < storage.placements.count;) {
    // Copied, not referenced: after the removal below, this slot belongs to another placement, and
    // the image id is still needed to release the image.
    const KittyPlacementKey key = indexed_map_keys(storage.placements)[i];
    if (!reaches_active(storage, terminal, screen.pages, key, indexed_map_values(storage.placements)[i])) {
      ++i;
      continue;
    }
    // The last placement moves into slot i, which is looked at next.
    kitty_storage_remove_placement(storage, screen, i);
    if (release_images) kitty_storage_release_image(storage, allocator, key.image_id);
  }
}

// An empty result means that nothing was adjusted and there are no moves to apply. Otherwise the
// caller gets the moves, applies them with kitty_pin_moves_apply and frees them with
// kitty_pin_moves_free.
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
  KittyPinMoves moves{.allocator = screen.allocator};
  bool changed = false;
  for (uint32_t i = 0; i < storage.placements.count;) {
    // A reference into the map, so trimming changes the stored placement directly. It must not be
    // used after a removal, which puts another entry in the slot.
    KittyPlacement& placement = indexed_map_values(storage.placements)[i];
    Pin* pin = placement.location.pin;
    if (placement.location.kind != KittyPlacementLocationKind::pin || pin == nullptr || pin->garbage) {
      ++i;
      continue;
    }
    const std::optional<Point> at = page_list_point_from_pin(screen.pages, PointTag::active, *pin);
    // With region_rows_only, a pin outside the region's rows gets no move and is left as the
    // scroll leaves it. Without it, such a pin is recorded with its present row, so that applying
    // the moves puts it back there.
    if (!at || (region_rows_only && (at->y < region.top || at->y > region.bottom))) {
      ++i;
      continue;
    }
    const KittyImage* image = indexed_map_get(storage.images, indexed_map_keys(storage.placements)[i].image_id);
    const ScrollResult result = scroll_placement(terminal, image, placement, at->x, at->y, delta);
    if (result.outcome == ScrollOutcome::removed) {
      // The index stays the same, because the removal fills slot i with a placement not yet looked
      // at.
      kitty_storage_remove_placement(storage, screen, i);
      changed = true;
      continue;
    }
    changed = changed || result.outcome == ScrollOutcome::trimmed;
    // If the list can't grow, this pin gets no move and the loop goes on with the others.
    if (!record_move(moves, KittyPinMove{pin, at->x, uint16_t(result.y)})) {
      log_warn(kScope, "OOM adjusting image placement for scroll");
    }
    ++i;
  }
  // Waits until the loop is over, since further removals would shift entries under its index. A
  // mere move of pins does not count as a change here.
  if (changed) {
    kitty_storage_delete_placements(storage);
    kitty_storage_mark_changed(storage);
  }
  return moves;
}

void kitty_pin_moves_apply(PageList& list, const KittyPinMoves& moves) {
  for (uint32_t i = 0; i < moves.count; ++i) {
    const KittyPinMove& move = moves.items[i];
    // Rows are looked up in the active area as it is at the time of this call, not when the move
    // was recorded. The result is written through the placement's own pin, so that pin must still
    // exist. A point that no longer resolves leaves its pin unchanged.
    if (std::optional<Pin> pin = page_list_pin(list, Point{move.x, move.y, PointTag::active})) *move.pin = *pin;
  }
}

void kitty_pin_moves_free(KittyPinMoves& moves) {
  // The size passed is that of the capacity, not the count, as that is what was allocated.
  // Clearing the fields returns the list to its empty state.
  moves.allocator.free(moves.items, sizeof(KittyPinMove) * moves.capacity, alignof(KittyPinMove));
  moves.items = nullptr;
  moves.count = 0;
  moves.capacity = 0;
}

}  // namespace plinket::terminal
