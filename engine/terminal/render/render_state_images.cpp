/*
 * Works out which pictures touch the captured rows and where they lie in the viewport. A full
 * update first collects the stored placements with their geometry; placeholder runs are then
 * resolved to source and destination rectangles, and last the visible list is built. Each
 * collected placement hangs on an anchor, either a pin in the page list or the captured runs of a
 * virtual placement, to which the offsets of its parent chain are added. The previous visible list
 * is kept for comparison, so that the generation counter moves only when runs or visible images
 * may have changed.
 */
#include "engine/terminal/render/render_state_images.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/kitty/kitty_placement_geometry.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "render_state";
constexpr int kMaxChainSteps = 8;
// An exclusive limit: a grid of 65535 columns passes, one of 65536 is refused.
constexpr uint32_t kMaxVirtualGrid = 65536;

// Adds in 64 bits and clamps, so long chains of large offsets stop at the int32 limits instead of
// overflowing.
int32_t sat_add(int32_t a, int32_t b) {
  int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool is_virtual(const KittyPlacement& placement) {
  return placement.location.kind == KittyPlacementLocationKind::virtual_;
}

// The chain of a parent-relative placement, at most eight parents long.
struct ChainRoot {
  KittyPlacementKey key;
  KittyPlacement placement;
  // The sum of the offsets from the placement up to, but not including, the root.
  int32_t column_offset = 0;
  int32_t row_offset = 0;
};

// Climbs to the first ancestor that is not itself parent-relative. With offsets (2, 1) on the
// placement and (3, 0) on its parent, whose own parent is pinned, the root is the pinned one and
// the sum is (5, 1). A missing parent gives nothing, and the step limit also ends a chain that
// loops back on itself.
std::optional<ChainRoot> follow_chain(const KittyPlacementMap& map, const KittyPlacement& placement) {
  ChainRoot root{.column_offset = placement.location.parent_x, .row_offset = placement.location.parent_y};
  KittyPlacementKey parent_key = placement.location.parent;
  for (int step = 0; step < kMaxChainSteps; ++step) {
    std::optional<KittyPlacement> parent = kitty_placement_map_get(map, parent_key);
    if (!parent) return std::nullopt;
    if (parent->location.kind != KittyPlacementLocationKind::parent) {
      root.key = parent_key;
      root.placement = *parent;
      return root;
    }
    root.column_offset = sat_add(root.column_offset, parent->location.parent_x);
    root.row_offset = sat_add(root.row_offset, parent->location.parent_y);
    parent_key = parent->location.parent;
  }
  return std::nullopt;
}

// Refills the list from the active screen's storage, whose keys and values are read as parallel
// spans. Virtual placements get no entry of their own, since they show through placeholder runs,
// but they can be the root of a relative one. Entries without geometry or without a pin are left
// out.
Result<void> collect_placements(RenderState& state, const Allocator& allocator, const Terminal& terminal) {
  const KittyImageStorage& storage = terminal.active->images;
  RenderStateImages& images = state.images;
  images.placements.count = 0;
  images.virtual_rooted_count = 0;
  std::span<const KittyPlacementKey> keys = indexed_map_keys(storage.placements);
  std::span<const KittyPlacement> values = indexed_map_values(storage.placements);
  for (size_t i = 0; i < values.size(); ++i) {
    const KittyPlacementKey& key = keys[i];
    const KittyPlacement& placement = values[i];
    RenderPlacement entry;
    switch (placement.location.kind) {
      case KittyPlacementLocationKind::virtual_: continue;
      case KittyPlacementLocationKind::pin: {
        std::optional<PlacementGeometry> geometry =
            kitty_placement_geometry(storage.images, terminal, key, key.image_id, placement, kPlacementKindPinned);
        if (!geometry || placement.location.pin == nullptr) continue;
        // The pointer is kept, not the pin's value: pin_anchor reads it at every update, so it
        // must stay valid until the next collection.
        entry = RenderPlacement{.anchor_pin = placement.location.pin, .anchored_to_pin = true, .geometry = *geometry};
        break;
      }
      case KittyPlacementLocationKind::parent: {
        std::optional<ChainRoot> root = follow_chain(storage.placements, placement);
        if (!root) continue;
        std::optional<PlacementGeometry> geometry =
            kitty_placement_geometry(storage.images, terminal, key, key.image_id, placement, kPlacementKindRelative);
        if (!geometry) continue;
        bool pinned = root->placement.location.kind == KittyPlacementLocationKind::pin;
        if (pinned && root->placement.location.pin == nullptr) continue;
        // A chain that ends in a virtual placement has no pin and is found by `anchor_key` among
        // the captured runs.
        entry = RenderPlacement{.anchor_pin = pinned ? root->placement.location.pin : nullptr,
                                .anchor_key = root->key,
                                .anchored_to_pin = pinned,
                                .geometry = *geometry,
                                .column_offset = root->column_offset,
                                .row_offset = root->row_offset};
        break;
      }
    }
    if (Result<void> appended = record_list_append(images.placements, allocator, entry); !appended) return appended;
    if (!entry.anchored_to_pin) ++images.virtual_rooted_count;
  }
  // Only a complete collection is remembered: one cut short by memory is
  // made again at the next update.
  images.image_storage_generation = storage.change_stamp;
  images.width_px = terminal.width_px;
  images.height_px = terminal.height_px;
  images.placement_grid_rows = state.rows;
  images.placement_grid_cols = state.cols;
  return {};
}

// The virtual placement a run names: by its placement id, or else the
// program's placement with the smallest id before the storage's.
std::optional<KittyPlacementKey> find_virtual(const KittyImageStorage& storage, const VirtualPlacementRun& run) {
  if (run.placement_id != 0) {
    // An id given by the run only matches a placement of the external kind, and there is no
    // fallback when that one is missing or not virtual.
    KittyPlacementKey key{run.image_id, run.placement_id, KittyPlacementIdKind::external};
    const KittyPlacement* placement = indexed_map_get(storage.placements, key);
    if (placement == nullptr || !is_virtual(*placement)) return std::nullopt;
    return key;
  }
  std::optional<KittyPlacementKey> best;
  std::span<const KittyPlacementKey> keys = indexed_map_keys(storage.placements);
  std::span<const KittyPlacement> values = indexed_map_values(storage.placements);
  for (size_t i = 0; i < values.size(); ++i) {
    const KittyPlacementKey& key = keys[i];
    if (key.image_id != run.image_id || !is_virtual(values[i])) continue;
    // The external kind compares greater than the storage's own. With external ids 7 and 3 and a
    // storage id 1, the external 3 wins.
    if (!best || key.kind > best->kind || (key.kind == best->kind && key.placement_id < best->placement_id)) {
      best = key;
    }
  }
  return best;
}

// The sum is made in 64 bits so that it cannot wrap; `b` must not be zero. 25 over 10 gives 3.
uint32_t ceil_div(uint32_t a, uint32_t b) { return static_cast<uint32_t>((uint64_t{a} + b - 1) / b); }

void resolve_run(VirtualPlacementRun& run, const Terminal& terminal, uint32_t cell_width, uint32_t cell_height) {
  // Status 0 is a run not yet looked at, 1 one that was tried without a rectangle, 2 one with a
  // rectangle. Starting at 1 lets each early return below leave the right value.
  run.status = 1;
  run.key = {};
  run.found = false;
  const KittyImageStorage& storage = terminal.active->images;
  std::optional<KittyPlacementKey> key = find_virtual(storage, run);
  if (!key) return;
  run.key = *key;
  // Set before the image is checked: a run whose picture cannot be drawn can still anchor the
  // placements relative to it.
  run.found = true;
  const KittyPlacement& placement = *indexed_map_get(storage.placements, *key);
  const KittyImage* image = indexed_map_get(storage.images, run.image_id);
  if (image == nullptr || image->data_not_owned) return;
  // With fewer pixels than cells there is no whole-pixel cell size to divide by.
  if (terminal.width_px < terminal.cols || terminal.height_px < terminal.rows) return;
  // A zero count means that the picture's own size decides: 100 pixels over cells 8 wide take 13
  // columns.
  uint32_t columns = placement.columns != 0 ? placement.columns : ceil_div(image->width, cell_width);
  uint32_t rows = placement.rows != 0 ? placement.rows : ceil_div(image->height, cell_height);
  if (columns >= kMaxVirtualGrid || rows >= kMaxVirtualGrid) {
    log_warn(kScope, "error resolving virtual placement err={}", Error::PlacementGridOutOfBounds);
    return;
  }
  if (virtual_run_resolve_geometry(run, *image, columns, rows, cell_width, cell_height)) run.status = 2;
}

// A full update resolves every captured run again, since placements or images may differ;
// otherwise only runs still at status 0 are resolved, and only when the flag is up. `worked` is
// set but never cleared here.
void resolve_runs(RenderState& state, const Terminal& terminal, bool full, bool& worked) {
  RenderStateImages& images = state.images;
  if (!full && !images.virtual_placements_changed) return;
  // Lowers the flag, so a caller that needs its value must read it before this call.
  images.virtual_placements_changed = false;
  PixelSize cell = terminal_cell_size(terminal);
  RenderRows& rows = state.row_list;
  CapturedRows captured = render_state_captured_rows(state);
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    for (VirtualPlacementRun& run : rows.virtual_placements[i].span()) {
      if (!full && run.status != 0) continue;
      resolve_run(run, terminal, cell.width, cell.height);
      worked = true;
    }
  }
}

// Makes one entry for each stretch of captured rows on the same page. If three rows from page row
// 57 are followed by the start of the next page, the entries have row offsets 0 and 3 and page
// rows 57 and 0.
Result<void> rebuild_page_anchors(RenderState& state, const Allocator& allocator) {
  RecordList<PageAnchor>& anchors = state.images.page_anchors;
  anchors.count = 0;
  CapturedRows captured = render_state_captured_rows(state);
  if (captured.first >= captured.end) return {};
  // One slot per captured row is the most that can be needed, so the loop writes without checking.
  if (Result<void> room = record_list_reserve(anchors, allocator, captured.end - captured.first, 5); !room) {
    return room;
  }
  const RenderRows& rows = state.row_list;
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    if (i != captured.first && rows.pin[i].node == rows.pin[i - 1].node) continue;
    anchors.items[anchors.count++] = PageAnchor{rows.pin[i].node, i - captured.first, rows.pin[i].y};
  }
  return {};
}

struct Anchor {
  // Negative for a pin above the captured rows.
  int64_t row = 0;  // from the first captured row
  int64_t column = 0;
};

// Where a pin lies relative to the first captured row, looked for in the
// captured pages and, as far as the picture could still reach the captured
// rows, in the pages above and below them.
std::optional<Anchor> pin_anchor(const RenderState& state, const RenderPlacement& placement) {
  Pin pin = *placement.anchor_pin;
  if (pin.garbage) return std::nullopt;
  std::span<const PageAnchor> anchors = state.images.page_anchors.span();
  if (anchors.empty()) return std::nullopt;
  for (const PageAnchor& anchor : anchors) {
    if (anchor.node == pin.node) {
      // Also covers rows of the page that were not captured: with row offset 0 and page row 57, a
      // pin at row 50 lies at -7.
      return Anchor{static_cast<int64_t>(anchor.row_offset) + pin.y - anchor.row, pin.x};
    }
  }
  int64_t rows = placement.geometry.rows;
  int64_t offset = placement.row_offset;
  // The highest anchor row from which the picture still reaches row 0. Four rows high and offset
  // by 2, it is -5: the picture then covers rows -3 to 0. A negative offset counts as zero, which
  // only makes the search go a little further.
  int64_t lowest = 1 - rows - std::max<int64_t>(offset, 0);
  const PageAnchor& first = anchors.front();
  // Where row 0 of the first captured page lies; each step back then subtracts the height of the
  // page before.
  int64_t top = -static_cast<int64_t>(first.row);
  for (const PageNode* node = first.node->prev; node != nullptr; node = node->prev) {
    int64_t node_rows = page_node_rows(*node);
    top -= node_rows;
    // Even the last row of this page is too far up, and so is all above it.
    if (top + node_rows - 1 < lowest) break;
    if (node == pin.node) return Anchor{top + pin.y, pin.x};
  }
  // A pin below the captured rows matters only if the offset lifts the picture. With 60 rows and
  // an offset of -3 the limit is 63, as an anchor at 62 puts the picture on row 59.
  if (offset < 0) {
    CapturedRows captured = render_state_captured_rows(state);
    int64_t limit = static_cast<int64_t>(captured.end - captured.first) - offset;
    const PageAnchor& last = anchors.back();
    // The position of the first row after the last captured page.
    int64_t below = static_cast<int64_t>(last.row_offset) + page_node_rows(*last.node) - last.row;
    for (const PageNode* node = last.node->next; node != nullptr && below < limit; node = node->next) {
      if (node == pin.node) return Anchor{below + pin.y, pin.x};
      below += page_node_rows(*node);
    }
  }
  return std::nullopt;
}

// The top-left run of the virtual placement among the captured rows.
std::optional<Anchor> virtual_anchor(const RenderState& state, const KittyPlacementKey& key) {
  CapturedRows captured = render_state_captured_rows(state);
  std::optional<Anchor> found;
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    for (const VirtualPlacementRun& run : state.row_list.virtual_placements[i].span()) {
      if (!run.found || !(run.key == key)) continue;
      int64_t row = i - captured.first;
      if (!found) {
        found = Anchor{row, run.start};
      } else {
        // Row and column are lowered separately, so the corner may belong to no single run: runs
        // at row 2, column 5 and row 3, column 1 give row 2, column 1.
        found->row = std::min(found->row, row);
        found->column = std::min<int64_t>(found->column, run.start);
      }
    }
  }
  return found;
}

bool fits_i32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

Result<void> build_visible(RenderState& state, const Allocator& allocator) {
  RenderStateImages& images = state.images;
  // The list of the last update becomes the one to compare with, and its older storage is reused.
  // From here until the loop the new list is empty, also when a reservation fails.
  std::swap(images.visible, images.visible_previous);
  images.visible.count = 0;
  if (images.placements.count == 0) return {};
  bool any_pinned = std::any_of(images.placements.span().begin(), images.placements.span().end(),
                                [](const RenderPlacement& placement) { return placement.anchored_to_pin; });
  // Only pins need the page anchors; virtual roots are looked up in the runs.
  if (any_pinned) {
    if (Result<void> rebuilt = rebuild_page_anchors(state, allocator); !rebuilt) return rebuilt;
  }
  if (Result<void> room = record_list_reserve(images.visible, allocator, images.placements.count); !room) return room;
  CapturedRows captured = render_state_captured_rows(state);
  int64_t captured_rows = captured.end - captured.first;
  for (const RenderPlacement& placement : images.placements.span()) {
    std::optional<Anchor> anchor =
        placement.anchored_to_pin ? pin_anchor(state, placement) : virtual_anchor(state, placement.anchor_key);
    if (!anchor) continue;
    const PlacementGeometry& g = placement.geometry;
    int64_t row = anchor->row + placement.row_offset;
    int64_t column = anchor->column + placement.column_offset;
    // The picture must overlap the captured rows and the grid columns by at least one cell. Three
    // rows high, it meets them from row -2 but not from row -3.
    bool meets =
        row < captured_rows && row + int64_t{g.rows} > 0 && column < state.cols && column + int64_t{g.columns} > 0;
    // From captured rows to viewport rows: with the first captured row at 10 and 12 rows above the
    // viewport, row 0 becomes -2.
    int64_t viewport_row = row + captured.first - state.rows_above;
    if (!meets || !fits_i32(viewport_row) || !fits_i32(column)) continue;
    images.visible.items[images.visible.count++] =
        RenderImage{g, static_cast<int32_t>(column), static_cast<int32_t>(viewport_row)};
  }
  return {};
}

// Compares in order, so a mere reordering of the images counts as a change. It has meaning only
// after build_visible has swapped the lists.
bool visible_changed(const RenderStateImages& images) {
  return !std::equal(images.visible.span().begin(), images.visible.span().end(), images.visible_previous.span().begin(),
                     images.visible_previous.span().end());
}

uint32_t rounded(double value) {
  // The negated test turns NaN as well as negative values into 0, and the upper cap keeps the cast
  // within range.
  double r = std::round(value);
  if (!(r > 0)) return 0;
  return r >= double{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(r);
}

}  // namespace

bool virtual_run_resolve_geometry(VirtualPlacementRun& run, const KittyImage& image, uint32_t columns, uint32_t rows,
                                  uint32_t cell_width, uint32_t cell_height) {
  // A grid without a cell has no slices to cut the picture into.
  if (columns == 0 || rows == 0) return false;
  // Cuts out the part of the picture under one run, which is one row high and `run.width` cells
  // wide. The run is written only at the end, so a false return leaves its rectangles untouched.
  double image_width = image.width;
  double image_height = image.height;
  double cw = cell_width;
  double ch = cell_height;
  double box_width = columns * cw;
  double box_height = rows * ch;
  double scale = 0;
  double margin_x = 0;
  double margin_y = 0;
  // The picture is fitted into the box keeping its aspect ratio and centred;
  // the margins are counted in image pixels.
  if (image_width * box_height <= image_height * box_width) {
    // Height is the tighter side, so the margins go left and right. The lower bound of 1 avoids a
    // division by zero for an empty image.
    scale = box_height / std::max(image_height, 1.0);
    margin_x = (box_width - scale * image_width) / 2 / scale;
  } else {
    scale = box_width / std::max(image_width, 1.0);
    // A 100 × 50 image in 4 × 4 cells of 10 × 20 has a box of 40 × 80, a scale of 0.4 and margins
    // of 75 image pixels above and below.
    margin_y = (box_height - scale * image_height) / 2 / scale;
  }
  if (!(scale > 0)) return false;
  double padded_width = image_width + 2 * margin_x;
  double padded_height = image_height + 2 * margin_y;

  // Slices are measured in image pixels over the padded picture, margins included; in the example
  // above a row is 50 high.
  double slice_x = run.image_col / static_cast<double>(columns) * padded_width;
  double slice_width = run.width / static_cast<double>(columns) * padded_width;
  double slice_y = run.image_row / static_cast<double>(rows) * padded_height;
  double slice_height = padded_height / rows;

  double src_y = 0;
  double src_height = 0;
  double dest_y = 0;
  double dest_height = ch;
  if (slice_y < margin_y) {
    // The run starts in the top margin. In the example row 1 starts at 50, so 25 source pixels
    // remain and are drawn 10 pixels down and 10 high. Row 0 lies wholly in the margin and gets
    // -25, which the final check rejects.
    src_height = slice_y + slice_height - margin_y;
    dest_y = scale * (margin_y - slice_y);
    dest_height = ch - dest_y;
    // The picture is so flat that it starts and ends within this row.
    if (src_height > image_height) {
      src_height = image_height;
      dest_height = scale * image_height;
    }
  } else {
    src_y = slice_y - margin_y;
    if (slice_y + slice_height > margin_y + image_height) {
      // The run reaches into the bottom margin: row 2 of the example keeps 25 source pixels, and
      // row 3 gets a negative height.
      src_height = image_height - src_y;
      dest_height = scale * src_height;
    } else {
      src_height = slice_height;
    }
  }

  // The same cut sideways, except that the slice spans all the cells of the run.
  double src_x = 0;
  double src_width = 0;
  double dest_x = 0;
  double dest_width = cw * run.width;
  if (slice_x < margin_x) {
    double cut = margin_x - slice_x;
    src_width = slice_width - cut;
    dest_x = scale * cut;
    dest_width = cw * run.width - scale * cut;
    if (src_width > image_width) {
      src_width = image_width;
      dest_width = scale * image_width;
    }
  } else {
    src_x = slice_x - margin_x;
    if (slice_x + slice_width > margin_x + image_width) {
      src_width = image_width - src_x;
      dest_width = scale * src_width;
    } else {
      src_width = slice_width;
    }
  }

  // Rejects runs that lie in a margin and those whose drawn size rounds to zero pixels.
  if (!(src_width > 0 && src_height > 0) || rounded(dest_width) == 0 || rounded(dest_height) == 0) return false;
  run.image_generation = image.content_stamp;
  run.dest_x = rounded(dest_x);
  run.dest_y = rounded(dest_y);
  run.dest_width = rounded(dest_width);
  run.dest_height = rounded(dest_height);
  run.src_x = rounded(src_x);
  run.src_y = rounded(src_y);
  run.src_width = rounded(src_width);
  run.src_height = rounded(src_height);
  return true;
}

Result<void> render_state_update_images(RenderState& state, const Allocator& allocator, Terminal& terminal, bool full) {
  RenderStateImages& images = state.images;
  // Without `full` the placements of the last collection are used again; their anchors are still
  // looked up anew below.
  if (full) {
    if (Result<void> collected = collect_placements(state, allocator, terminal); !collected) return collected;
  }
  // Must be read before resolve_runs lowers the flag. It also catches runs that vanished, for
  // which nothing is left to resolve.
  bool runs_changed = images.virtual_placements_changed;
  bool worked = false;
  resolve_runs(state, terminal, full, worked);
  // Comes after the runs are resolved, because virtual anchors depend on their `found` and `key`.
  if (Result<void> built = build_visible(state, allocator); !built) return built;
  images.image_storage_change_count = terminal.active->images.revision;
  if (runs_changed || worked || visible_changed(images)) ++images.visible_generation;
  return {};
}

}  // namespace plinket::terminal
