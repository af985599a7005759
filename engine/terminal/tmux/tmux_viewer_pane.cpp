/*
 * Builds and frees the terminals behind tmux panes. A window update walks each layout's leaves and
 * fills a new map, where a known pane is carried over by value and an unknown one gets a terminal
 * of its leaf's size.
 */
#include "engine/terminal/tmux/tmux_viewer_pane.h"

#include <limits>

namespace plinket::terminal {
namespace {

bool fits_terminal(uint64_t cells) { return cells >= 1 && cells <= std::numeric_limits<uint16_t>::max(); }

Result<Terminal> pane_terminal(Allocator page_allocator, const Allocator& allocator, const TmuxLayout& node) {
  // Checked before the casts below, which would wrap: 70000 would turn into 4464 columns.
  if (!fits_terminal(node.width) || !fits_terminal(node.height)) return fail(Error::InvalidLayout);
  TerminalOptions options;
  options.cols = static_cast<uint16_t>(node.width);
  options.rows = static_cast<uint16_t>(node.height);
  return terminal_init_from_options(page_allocator, allocator, options);
}

Result<void> collect_pane(Allocator page_allocator, const Allocator& allocator, const ViewerPaneMap& old_map,
                          ViewerPaneMap& new_map, const TmuxLayout& node) {
  uint64_t id = node.content.pane;
  auto put = indexed_map_get_or_put(new_map, allocator, id);
  if (!put) return fail(put.error());
  // The pane is already in the new map, so the first leaf that names it decides its size.
  if (put->existed) return {};
  ViewerPane& entry = indexed_map_values(new_map)[put->position];
  if (const ViewerPane* old = indexed_map_get(old_map, id)) {
    // The copy shares its terminal and stream with the old map's entry, so just one of the two may
    // be freed later. The leaf's size is not looked at: a known pane keeps its terminal as it is.
    entry = *old;
    return {};
  }
  auto terminal = pane_terminal(page_allocator, allocator, node);
  if (!terminal) {
    // The entry is the last one, so this removal keeps the others in place.
    indexed_map_swap_remove(new_map, put->position);
    return fail(terminal.error());
  }
  entry = ViewerPane{.terminal = *terminal};
  return {};
}

}  // namespace

void tmux_viewer_pane_deinit(ViewerPane& pane, const Allocator& allocator) {
  if (pane.stream != nullptr) {
    // The pane may have moved since its last output, so the stream is pointed at the current
    // terminal before its teardown, which comes ahead of the terminal's own.
    pane.stream->handler.terminal = &pane.terminal;
    stream_terminal_deinit(*pane.stream);
    allocator.destroy(pane.stream);
    pane.stream = nullptr;
  }
  terminal_deinit(pane.terminal, allocator);
}

void tmux_viewer_pane_map_deinit(ViewerPaneMap& map, const Allocator& allocator) { indexed_map_deinit(map, allocator); }

Result<void> tmux_viewer_collect_panes(Allocator page_allocator, const Allocator& allocator,
                                       const ViewerPaneMap& old_map, ViewerPaneMap& new_map, const TmuxLayout& node) {
  // The leaves come from a walk on the heap: a layout nests as deep as its
  // text allows, which recursion here could not survive.
  auto leaves = tmux_layout_panes(allocator, node);
  if (!leaves) return fail(leaves.error());
  Result<void> result;
  for (const TmuxLayout* leaf : *leaves) {
    result = collect_pane(page_allocator, allocator, old_map, new_map, *leaf);
    if (!result) break;
  }
  allocator.free_array(*leaves);
  return result;
}

}  // namespace plinket::terminal
