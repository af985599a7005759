/*
 * Turns a display request into a stored placement and an answer. The request is checked first,
 * then the image is looked up, a location is chosen, the placement is stored, and the cursor is
 * moved if the placement is tied to it. The location step returns either a location or a reply
 * text, so each failure travels back as the text to send. A cursor location holds a tracked pin,
 * which must be untracked if storing fails. The image pointer is used only before storing and is
 * looked up again afterwards.
 */
#include "engine/terminal/kitty/kitty_gfx_place.h"

#include <algorithm>
#include <variant>

#include "engine/base/log.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/kitty/kitty_placement_geometry.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_index.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";

using PlaceResult = std::variant<KittyPlacementLocation, std::string_view>;

// With `wanted` 0: an external placement of the image if there is one, the
// smallest id of the chosen kind.
std::optional<KittyPlacementKey> find_parent(const KittyImageStorage& storage, uint32_t image_id, uint32_t wanted) {
  // A nonzero id is looked up as an external placement only, with no fallback to another placement
  // of the image.
  if (wanted != 0) {
    KittyPlacementKey key{image_id, wanted, KittyPlacementIdKind::external};
    if (indexed_map_find(storage.placements, key)) return key;
    return std::nullopt;
  }
  std::optional<KittyPlacementKey> best;
  for (const KittyPlacementKey& key : indexed_map_keys(storage.placements)) {
    if (key.image_id != image_id) continue;
    // An external key replaces an internal one whatever their ids, and within one kind the smaller
    // id wins. With internal 2, external 9 and external 4 seen in that order, best goes from 2 to
    // 9 to 4.
    if (!best || (key.kind == KittyPlacementIdKind::external && best->kind == KittyPlacementIdKind::internal) ||
        (key.kind == best->kind && key.placement_id < best->placement_id)) {
      best = key;
    }
  }
  return best;
}

PlaceResult parent_location(Screen& screen, const KittyDisplay& display, uint32_t image_id) {
  KittyImageStorage& storage = screen.images;
  // Stale placements go first, so that none of them can be picked as the parent or met as an
  // ancestor below.
  kitty_storage_remove_stale_placements(storage, screen);
  if (!indexed_map_find(storage.images, display.parent_image_id)) return kitty_reply::kParentImageNotFound;
  std::optional<KittyPlacementKey> parent = find_parent(storage, display.parent_image_id, display.parent_placement_id);
  if (!parent) return kitty_reply::kParentPlacementNotFound;
  const KittyPlacementKey self{image_id, display.placement_id, KittyPlacementIdKind::external};
  // Only a nonzero requested id can name a placement that already exists, so both this check and
  // the cycle check are skipped for id 0.
  if (display.placement_id != 0 && *parent == self) return kitty_reply::kOwnParent;
  // Not null, because find_parent took this key from the same map and nothing has changed the map
  // since.
  const KittyPlacement* ancestor = indexed_map_get(storage.placements, *parent);
  // At depth n, ancestor is the nth placement up the chain, the direct parent being the first.
  // With a limit of 8, a chain whose eighth ancestor still has a parent is refused. The limit also
  // ends the walk if the stored chain loops without passing through self.
  for (uint32_t depth = 1; ancestor->location.kind == KittyPlacementLocationKind::parent; ++depth) {
    if (display.placement_id != 0 && ancestor->location.parent == self) return kitty_reply::kParentCycle;
    if (depth == kKittyMaxParentDepth) return kitty_reply::kParentTooDeep;
    ancestor = indexed_map_get(storage.placements, ancestor->location.parent);
    if (ancestor == nullptr) return kitty_reply::kAncestorNotFound;
  }
  return KittyPlacementLocation{.kind = KittyPlacementLocationKind::parent,
                                .parent = *parent,
                                .parent_x = display.parent_offset_horizontal,
                                .parent_y = display.parent_offset_vertical};
}

PlaceResult cursor_location(Screen& screen) {
  std::optional<Pin> at = page_list_pin(screen.pages, Point{screen.cursor.x, screen.cursor.y, PointTag::active});
  // Starting out as a failure lets a cursor position without a pin and a failed tracking call
  // share the one error branch below.
  Result<Pin*> pin = fail(Error::OutOfMemory);
  if (at) pin = page_list_track_pin(screen.pages, *at);
  if (!pin) {
    log_warn(kScope, "failed to create pin for Kitty graphics err={}", pin.error());
    return kitty_reply::kPrepareFailed;
  }
  return KittyPlacementLocation{.kind = KittyPlacementLocationKind::pin, .pin = *pin};
}

PlaceResult placement_location(Screen& screen, const KittyDisplay& display, uint32_t image_id) {
  // Virtual is tested first, but the caller has already refused a virtual request that names a
  // parent, so the order hides no conflict.
  if (display.virtual_placement) return KittyPlacementLocation{.kind = KittyPlacementLocationKind::virtual_};
  if (display.parent_image_id != 0) return parent_location(screen, display, image_id);
  return cursor_location(screen);
}

// Keeps the offset inside one cell: with a cell 10 pixels wide, an offset of 25 becomes 9. When
// the cell size is 0 the offset is passed through unchanged.
uint32_t clamp_offset(uint32_t offset, uint32_t cell) { return cell == 0 ? offset : std::min(offset, cell - 1); }

// The cursor goes to the cell after the placement's last column on its last
// row, scrolling as the index operation does.
void move_cursor_past(Terminal& terminal, const KittyPlacement& placement, const KittyImage& image) {
  Screen& screen = *terminal.active;
  const GridSize covered = kitty_placement_grid_size(placement, image, terminal);
  // The cursor is already on the first row, so a placement of 3 rows needs 2 steps down.
  uint64_t lines = covered.rows > 0 ? covered.rows - 1 : 0;
  // 64 bits: a program-given column count must not wrap back onto the row.
  const uint64_t column = uint64_t{screen.cursor.x} + covered.columns;
  // On 80 columns, a cursor at 75 and a placement 10 columns wide give column 85, so one more line
  // is taken and the cursor ends at column 0.
  if (column >= terminal.cols) lines += 1;
  const ScrollRegion& region = terminal.scroll_region;
  const ScreenCursor& cursor = screen.cursor;
  const bool inside = cursor.y >= region.top && cursor.y <= region.bottom && cursor.x >= region.left &&
                      cursor.x <= region.right;
  // Bounds the loop however many rows the program asks for. Inside the scroll region it is the
  // distance to the bottom margin plus one screen height: with 24 rows, the cursor on row 20 and
  // the bottom on 23, at most 27 steps.
  lines = std::min<uint64_t>(lines, uint64_t{inside ? uint32_t(region.bottom - cursor.y) : 0u} + terminal.rows);
  for (uint64_t i = 0; i < lines; ++i) {
    if (Result<void> moved = terminal_index(terminal); !moved) {
      log_warn(kScope, "failed to move cursor: {}", moved.error());
      break;
    }
  }
  // The cursor gets a new position here, so a wrap still owed at the old one must not carry over.
  screen.cursor.pending_wrap = false;
  // The row is read again because the index steps above have moved the cursor.
  screen_cursor_absolute(screen, column < terminal.cols ? uint16_t(column) : 0, screen.cursor.y);
}

}  // namespace

KittyGraphicsResponse kitty_gfx_place_with_parent(const Allocator& allocator, Terminal& terminal,
                                                  const KittyGraphicsCommand& command) {
  const bool displays = command.action == KittyGraphicsAction::put ||
                        command.action == KittyGraphicsAction::transmit_and_display;
  const KittyDisplay& display = command.display;
  // This answer carries no ids, so the reply filter logs it but sends nothing to the program.
  if (!displays || (display.image_id == 0 && display.image_number == 0)) {
    return {.message = kitty_reply::kIdOrNumberRequired};
  }
  KittyGraphicsResponse response{.message = kitty_reply::kOk,
                                 .image_id = display.image_id,
                                 .image_number = display.image_number,
                                 .placement_id = display.placement_id};
  // Refused before the image is looked up, so this text wins even when the image does not exist.
  if (display.virtual_placement && display.parent_image_id != 0) {
    response.message = kitty_reply::kVirtualWithParent;
    return response;
  }
  Screen& screen = *terminal.active;
  KittyImageStorage& storage = screen.images;
  const KittyImage* image = kitty_storage_image_by_id(storage, display.image_id, display.image_number);
  if (image == nullptr) {
    response.message = kitty_reply::kImageNotFound;
    return response;
  }
  const uint32_t image_id = image->id;
  // A request that names its image by number alone is answered with the id found for it as well.
  response.image_id = image_id;
  PlaceResult location = placement_location(screen, display, image_id);
  if (const std::string_view* failed = std::get_if<std::string_view>(&location)) {
    response.message = *failed;
    return response;
  }
  const PixelSize cell = terminal_cell_size(terminal);
  const KittyPlacement placement{.location = std::get<KittyPlacementLocation>(location),
                                 .x_offset = clamp_offset(display.cell_x_offset, cell.width),
                                 .y_offset = clamp_offset(display.cell_y_offset, cell.height),
                                 .source_x = display.source_x,
                                 .source_y = display.source_y,
                                 .source_width = display.source_width,
                                 .source_height = display.source_height,
                                 .columns = display.columns,
                                 .rows = display.rows,
                                 .z = display.z};
  if (!kitty_storage_add_placement(storage, allocator, screen, image_id, display.placement_id, placement)) {
    // The storage did not take the placement, so the pin tracked for it is still ours to release.
    // The other location kinds hold no pin.
    if (placement.location.kind == KittyPlacementLocationKind::pin) {
      page_list_untrack_pin(screen.pages, placement.location.pin);
    }
    response.message = kitty_reply::kOutOfMemory;
    return response;
  }
  // Virtual and parent-relative placements are not tied to the cursor, so they leave it where it
  // is.
  if (placement.location.kind == KittyPlacementLocationKind::pin && !display.do_not_move_cursor) {
    // Storing may have grown the image map; look the image up again.
    move_cursor_past(terminal, placement, *indexed_map_get(storage.images, image_id));
  }
  return response;
}

}  // namespace plinket::terminal
