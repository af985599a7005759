// Kitty image placements as the terminal's own operations touch them: the
// placement map's lookups, the removals that erasing the display makes, and
// the adjustment of placements when a scroll region scrolls: only a
// placement wholly inside the region moves with it, and what the scroll
// pushes past the region's edge is cut off or removed.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::terminal {

struct PageList;
struct Screen;
struct Terminal;

// A copy of the placement stored under the key, or none.
std::optional<KittyPlacement> kitty_placement_map_get(const KittyPlacementMap& map, const KittyPlacementKey& key);

// Inserts or replaces the entry without touching the image's placement
// count. The map grows as needed, so OutOfMemory is possible.
Result<void> kitty_placement_map_put(KittyPlacementMap& map, const Allocator& allocator, const KittyPlacementKey& key,
                                     const KittyPlacement& placement);

// Removes the placement under the key: its pin is untracked and its image
// loses a reference (the image stays, even when nothing shows it now).
// Marks no change.
void kitty_storage_untrack_placement_pin(KittyImageStorage& storage, Screen& screen, const KittyPlacementKey& key);

// What kitty_storage_delete_placements does beyond removing, to any depth,
// the placements whose parent placement is gone: with `free_images` and an
// allocator, the images this leaves without placements are freed too. The
// all-zero filter removes only those placements. The caller marks the
// change.
struct KittyPlacementFilter {
  const Allocator* allocator = nullptr;
  bool free_images = false;
};
void kitty_storage_delete_placements(KittyImageStorage& storage, KittyPlacementFilter filter = {});

// Removes every pinned placement of the active screen that starts in or
// reaches into the active area, untracking its pin; with `release_images`
// each one's image goes too once nothing else shows it. Marks no change.
void kitty_storage_delete_active_placements(KittyImageStorage& storage, const Allocator& allocator,
                                            Terminal& terminal, bool release_images);

// Removes the placements whose pin the page list discarded, then those left
// without their parent; marks a change when any went.
void kitty_storage_remove_stale_placements(KittyImageStorage& storage, Screen& screen);

// Stores the placement of a stored image under (image id, external
// `placement_id`), or under the next internal id when it is 0. A placement
// already under the key is replaced (its pin untracked). OutOfMemory when
// the map cannot grow or the image's placement count is full.
Result<void> kitty_storage_add_placement(KittyImageStorage& storage, const Allocator& allocator, Screen& screen,
                                         uint32_t image_id, uint32_t placement_id, const KittyPlacement& placement);

// The cells a pinned placement covers, both corners included.
struct KittyCellRect {
  Pin top_left;
  Pin bottom_right;
};

// None for a placement without a pin of its own (virtual, parent-relative),
// with a discarded pin, or covering no cell.
std::optional<KittyCellRect> kitty_placement_intersects(const KittyPlacement& placement, uint32_t width,
                                                        uint32_t height, const Terminal& terminal);

// Where a placement's tracked pin must go once a region scroll has moved
// the cells: a point of the active area.
struct KittyPinMove {
  Pin* pin = nullptr;
  uint16_t x = 0;
  uint16_t y = 0;
};

// Owned by `allocator`.
struct KittyPinMoves {
  Allocator allocator;
  KittyPinMove* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

// Before the scroll region scrolls by `delta` rows (negative: its content
// moves up), removes or trims the placements of the active screen that the
// scroll pushes out of the region, and returns where the pins of the others
// must go afterwards. With `region_rows_only` only placements whose top row
// lies in the region's rows are looked at. None when the region is the whole
// screen of a screen with scrollback: the page list moves every pin with its
// row then, into history at the top. Marks a change
// when it removed or trimmed anything. Never fails: a move that cannot be
// recorded for lack of memory is logged and that pin stays where the scroll
// leaves it.
std::optional<KittyPinMoves> kitty_placements_adjust_for_region_scroll(Terminal& terminal, int32_t delta,
                                                                       bool region_rows_only);

// After the scroll: each pin goes to its point (a point the list has no pin
// for leaves that pin alone).
void kitty_pin_moves_apply(PageList& list, const KittyPinMoves& moves);
void kitty_pin_moves_free(KittyPinMoves& moves);

}  // namespace plinket::terminal
