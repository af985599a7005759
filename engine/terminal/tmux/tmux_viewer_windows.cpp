// Setting the viewer's windows: every fallible step (pane terminals, the
// window array, room in the queue) runs before anything is taken over or
// freed, so a failure leaves the viewer as it was.
#include <cstring>

#include "engine/terminal/tmux/tmux_viewer.h"

namespace plinket::terminal {
namespace {

bool has_pane(const ViewerPaneMap& map, uint64_t id) { return indexed_map_find(map, id).has_value(); }

// Frees the panes of `map` that `other` does not have.
void free_panes_not_in(const Allocator& allocator, ViewerPaneMap& map, const ViewerPaneMap& other) {
  std::span<const uint64_t> ids = indexed_map_keys(map);
  std::span<ViewerPane> panes = indexed_map_values(map);
  for (size_t i = 0; i < ids.size(); i++) {
    if (!has_pane(other, ids[i])) tmux_viewer_pane_deinit(panes[i], allocator);
  }
}

Result<void> collect_all(Viewer& viewer, std::span<const ViewerWindow> windows, ViewerPaneMap& fresh) {
  for (const ViewerWindow& window : windows) {
    auto collected = tmux_viewer_collect_panes(viewer.page_allocator, viewer.allocator, viewer.panes, fresh,
                                               window.layout);
    if (!collected) return collected;
  }
  return {};
}

size_t count_new(const ViewerPaneMap& fresh, const ViewerPaneMap& old) {
  size_t count = 0;
  for (uint64_t id : indexed_map_keys(fresh)) count += has_pane(old, id) ? 0 : 1;
  return count;
}

void queue_captures(Viewer& viewer, const ViewerPaneMap& fresh) {
  using K = ViewerCommandKind;
  bool any = false;
  for (uint64_t id : indexed_map_keys(fresh)) {
    if (has_pane(viewer.panes, id)) continue;
    any = true;
    for (bool alternate : {false, true}) {
      command_queue_append(viewer.queue, {.pane_id = id, .alternate = alternate, .kind = K::capture_history});
      command_queue_append(viewer.queue, {.pane_id = id, .alternate = alternate, .kind = K::capture_visible});
    }
  }
  if (any) command_queue_append(viewer.queue, {.kind = K::list_panes});
}

// Frees the current windows' layouts and copies `windows` in, into `grown`
// when the current array is too small.
void take_windows(Viewer& viewer, std::span<const ViewerWindow> windows, std::span<ViewerWindow> grown) {
  const Allocator& allocator = viewer.allocator;
  for (ViewerWindow& window : viewer.windows) block_arena_deinit(window.layout_storage.arena, allocator);
  ViewerWindow* base = viewer.windows.data();
  if (!grown.empty()) {
    allocator.free_array(std::span(base, viewer.windows_capacity));
    base = grown.data();
    viewer.windows_capacity = grown.size();
  }
  if (!windows.empty()) std::memcpy(static_cast<void*>(base), windows.data(), windows.size_bytes());
  viewer.windows = std::span(base, windows.size());
}

}  // namespace

Result<void> tmux_viewer_set_windows(Viewer& viewer, std::span<ViewerWindow> windows) {
  const Allocator& allocator = viewer.allocator;
  bool own = windows.data() == viewer.windows.data() && windows.size() == viewer.windows.size();
  ViewerPaneMap fresh;
  Result<void> result = collect_all(viewer, windows, fresh);
  std::span<ViewerWindow> grown;
  if (result && !own && windows.size() > viewer.windows_capacity) {
    grown = allocator.alloc_array<ViewerWindow>(windows.size());
    if (grown.empty()) result = fail(Error::OutOfMemory);
  }
  // Room for every capture at once: a failure then leaves no command queued
  // for a pane that is about to be freed.
  size_t added = count_new(fresh, viewer.panes);
  if (result && added > 0) result = command_queue_ensure_capacity(viewer.queue, allocator, added * 4 + 1);
  if (!result) {
    allocator.free_array(grown);
    free_panes_not_in(allocator, fresh, viewer.panes);
    tmux_viewer_pane_map_deinit(fresh, allocator);
    return result;
  }
  queue_captures(viewer, fresh);
  if (!own) take_windows(viewer, windows, grown);
  free_panes_not_in(allocator, viewer.panes, fresh);
  tmux_viewer_pane_map_deinit(viewer.panes, allocator);
  viewer.panes = fresh;
  return {};
}

}  // namespace plinket::terminal
