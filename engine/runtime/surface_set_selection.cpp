/*
 * Replaces or clears the active screen's selection in an order that lets a failure change nothing:
 * both new pins are tracked before the old selection is cleared.
 */
#include "engine/runtime/surface_set_selection.h"

#include "engine/runtime/surface.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

void tell_host(Surface& surface) {
  surface_perform_action(surface, Action(PLINKET_ACTION_SELECTION_CHANGED));
}

}  // namespace

Result<void> surface_set_selection(Surface& surface, std::optional<terminal::Selection> selection) {
  terminal::Screen& screen = *surface.terminal->active;
  if (!selection) {
    // Read before clearing, so that clearing an already empty selection does not notify the host.
    const bool had = screen.selection.has_value();
    screen_clear_selection(screen);
    if (had) tell_host(surface);
    return {};
  }
  const terminal::Pin start = terminal::selection_start(*selection);
  const terminal::Pin end = terminal::selection_end(*selection);
  // Returning here avoids tracking another pair of pins for the same range; the screen is still
  // marked dirty.
  if (screen.selection && terminal::selection_equal(*screen.selection, *selection)) {
    screen.dirty |= terminal::kScreenDirtySelection;
    return {};
  }
  Result<terminal::Pin*> tracked_start = terminal::page_list_track_pin(screen.pages, start);
  if (!tracked_start) return fail(tracked_start.error());
  Result<terminal::Pin*> tracked_end = terminal::page_list_track_pin(screen.pages, end);
  if (!tracked_end) {
    // Gives back the first pin when the second cannot be tracked; otherwise the page list would
    // keep following a pin that no selection uses.
    terminal::page_list_untrack_pin(screen.pages, *tracked_start);
    return fail(tracked_end.error());
  }
  screen_clear_selection(screen);
  screen.selection = terminal::Selection{.tracked = {*tracked_start, *tracked_end},
                                         .tracking = terminal::SelectionTracking::tracked,
                                         .rectangle = selection->rectangle};
  screen.dirty |= terminal::kScreenDirtySelection;
  tell_host(surface);
  return {};
}

bool surface_has_selection_locked(const Surface& surface) {
  return surface.terminal->active->selection.has_value();
}

}  // namespace plinket::runtime
