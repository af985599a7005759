/*
 * Builds widget surfaces in an arena, paints the tree of them onto a window, and searches it for
 * the widgets under a point or on the way to a focused one. Composing also sorts each surface's
 * children by z, and the hit search relies on that order to list the topmost widget last, so
 * compose before hit testing.
 */
#include "engine/tui/tui_surface.h"

#include <algorithm>
#include <memory>

namespace plinket::tui {

Result<TuiSurface> tui_surface_make(const Allocator& arena, TuiWidget widget, uint16_t width, uint16_t height) {
  TuiSurface surface;
  surface.widget = widget;
  surface.width = width;
  surface.height = height;
  const size_t count = size_t(width) * height;
  // A surface without area is valid and has an empty buffer, so an empty span further down can
  // only mean a failed allocation.
  if (count == 0) return surface;
  surface.buffer = arena.alloc_array<TuiCell>(count);
  if (surface.buffer.empty()) return fail(Error::OutOfMemory);
  // The arena hands out raw memory; constructing each cell gives it its defaults, such as a blank
  // one column wide.
  for (TuiCell& cell : surface.buffer) std::construct_at(&cell);
  return surface;
}

Result<std::span<TuiSubSurface>> tui_surface_children(const Allocator& arena, size_t count) {
  if (count == 0) return std::span<TuiSubSurface>{};
  std::span<TuiSubSurface> children = arena.alloc_array<TuiSubSurface>(count);
  if (children.empty()) return fail(Error::OutOfMemory);
  for (TuiSubSurface& child : children) std::construct_at(&child);
  return children;
}

void tui_surface_compose(TuiSurface& surface, const TuiWindow& window, const TuiWidget& focused) {
  const size_t width = surface.width;
  for (size_t i = 0; i < surface.buffer.size() && width > 0; i++) {
    const size_t row = i / width;
    const size_t col = i % width;
    // Cells outside the window are skipped one at a time, so a surface may be larger than its
    // window.
    if (col >= window.width || row >= window.height) continue;
    tui_window_write_cell(window, uint16_t(col), uint16_t(row), surface.buffer[i]);
  }
  // Only the focused widget places the cursor. One outside the window or screen leaves visibility
  // and position as they were, but its shape is still taken over.
  if (surface.cursor && surface.widget == focused) {
    TuiScreen& screen = *window.screen;
    const TuiSurfaceCursor cursor = *surface.cursor;
    const int32_t col = window.x_off + cursor.col;
    const int32_t row = window.y_off + cursor.row;
    if (cursor.col < window.width && cursor.row < window.height && col >= 0 && row >= 0 && col < screen.width &&
        row < screen.height) {
      screen.cursor_visible = true;
      screen.cursor_col = uint16_t(col);
      screen.cursor_row = uint16_t(row);
    }
    screen.cursor_shape = cursor.shape;
  }
  // Reorders the surface itself, lowest z first, so higher children paint over lower ones. Being
  // stable, it keeps children of equal z in list order, the later one on top.
  std::stable_sort(surface.children.begin(), surface.children.end(),
                   [](const TuiSubSurface& a, const TuiSubSurface& b) { return a.z_index < b.z_index; });
  for (TuiSubSurface& child : surface.children) {
    TuiChildOptions options;
    options.x_off = child.col;
    options.y_off = child.row;
    options.width = child.surface.width;
    options.height = child.surface.height;
    tui_surface_compose(child.surface, tui_window_child(window, options), focused);
  }
}

namespace {

bool contains(const TuiSubSurface& child, int32_t col, int32_t row) {
  // Right and bottom edges are exclusive: a child at column 5 with width 4 covers columns 5 to 8.
  return col >= child.col && row >= child.row && col < child.col + int32_t(child.surface.width) &&
         row < child.row + int32_t(child.surface.height);
}

}  // namespace

Result<void> tui_surface_hit_path(const TuiSurface& surface, int32_t col, int32_t row, TuiList<TuiHit>& path,
                                  const Allocator& allocator) {
  const TuiWidget& widget = surface.widget;
  // A widget without handlers is left out, but its children are still searched. The surface's own
  // bounds are not checked here, so for the root the caller must do it.
  if (widget.capture_handler != nullptr || widget.event_handler != nullptr) {
    if (auto added = tui_list_append(path, allocator, TuiHit{widget, col, row}); !added) return added;
  }
  for (const TuiSubSurface& child : surface.children) {
    if (!contains(child, col, row)) continue;
    // Goes on after a match, so overlapping siblings all join the path. The point is shifted into
    // each child's coordinates: 3,1 becomes 2,1 for a child at column 1, row 0.
    if (auto searched = tui_surface_hit_path(child.surface, col - child.col, row - child.row, path, allocator);
        !searched) {
      return searched;
    }
  }
  return {};
}

namespace {

// Appends the chain below `surface` when the target lies under it.
Result<bool> search(const TuiSurface& surface, const TuiWidget& target, TuiList<TuiWidget>& path,
                    const Allocator& allocator) {
  if (auto added = tui_list_append(path, allocator, surface.widget); !added) return fail(added.error());
  if (surface.widget == target) return true;
  for (const TuiSubSurface& child : surface.children) {
    auto found = search(child.surface, target, path, allocator);
    // Returns on an error as well as on success; on success the path keeps the chain from the root
    // to the target.
    if (!found || *found) return found;
  }
  // Takes this widget off again, since the target is not below it.
  path.size--;
  return false;
}

}  // namespace

Result<bool> tui_surface_focus_path(const TuiSurface& root, const TuiWidget& target, TuiList<TuiWidget>& path,
                                    const Allocator& allocator) {
  path.size = 0;
  auto found = search(root, target, path, allocator);
  if (!found) return found;
  if (*found) return true;
  // A target missing from the tree leaves the root as the whole path, so there is still a widget
  // to receive events; false tells the caller so.
  path.size = 0;
  if (auto added = tui_list_append(path, allocator, root.widget); !added) return fail(added.error());
  return false;
}

}  // namespace plinket::tui
