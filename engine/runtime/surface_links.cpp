/*
 * Finds the link under a position by trying the cell's hyperlink first and the configured patterns
 * second. For patterns, the whole line around the pin is turned into text along with a map from
 * each output byte to its cell, and matches in that text are mapped back to a cell range that must
 * contain the pin. The text and the map live for one lookup only; the result holds pins and no
 * text.
 */
#include "engine/runtime/surface_links.h"

#include <string_view>

#include "engine/base/log.h"
#include "engine/input/trigger.h"
#include "engine/runtime/cell_hyperlink.h"
#include "engine/runtime/mouse_report.h"
#include "engine/runtime/select_line.h"
#include "engine/runtime/selection_contains.h"
#include "engine/runtime/selection_string.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_shift_capture.h"
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// The cell behind output byte `offset`: its coordinate, in the page of the
// last segment that starts at or before it.
terminal::Pin pin_map_cell(const terminal::FormatterPinMap& map, size_t offset) {
  // `offset` must be below the number of coordinates, and the map needs at least one segment.
  const terminal::CellCoordinate cell = map.coordinates.items[offset];
  size_t low = 0;
  size_t high = map.segments.length;
  // Keeps the answer in [low, high). With segments starting at 0, 40 and 90, offset 50 tries the
  // second and moves `low` to 1, tries the third and moves `high` to 2, then stops at the second.
  while (high - low > 1) {
    const size_t middle = low + (high - low) / 2;
    if (map.segments.items[middle].first <= offset) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return terminal::Pin{.node = map.segments.items[low].node, .y = static_cast<uint16_t>(cell.y), .x = cell.x};
}

// The comparison is exact, so an extra modifier hides the link just as a missing one does. Other
// highlight modes are never skipped.
bool highlight_skips(const SurfaceLink& link, uint16_t mods, bool check_highlight) {
  return check_highlight && link.highlight.mode == config::LinkHighlightMode::hover_mods &&
         link.highlight.mods != mods;
}

// The first match of `link` over `text` whose cells hold the pin.
Result<std::optional<terminal::Selection>> match_over_pin(terminal::Screen& screen, const SurfaceLink& link,
                                                          std::string_view text,
                                                          const terminal::FormatterPinMap& map,
                                                          terminal::Pin pin) {
  size_t from = 0;
  while (from <= text.size()) {
    Result<std::optional<SurfaceLinkMatch>> found = surface_link_find(link, text, from);
    if (!found) return fail(found.error());
    if (!*found) return std::optional<terminal::Selection>{};
    const SurfaceLinkMatch match = **found;
    // Empty matches cover no cell, and an end beyond the map would index past its coordinates.
    if (match.end > match.start && match.end <= map.coordinates.length) {
      // Selections include their last cell while a match's end is exclusive, hence `end - 1`.
      terminal::Selection range = terminal::selection_untracked(pin_map_cell(map, match.start),
                                                                pin_map_cell(map, match.end - 1), false);
      if (selection_contains(range, screen, pin)) return std::optional(range);
    }
    // An empty match moves on by one byte so that the search ends.
    from = match.end > match.start ? match.end : match.start + 1;
  }
  return std::optional<terminal::Selection>{};
}

}  // namespace

Result<std::optional<SurfaceLinkAt>> surface_link_at_pin(Surface& surface, terminal::Pin pin, uint16_t mods,
                                                         bool check_highlight) {
  const config::List<SurfaceLink>& links = surface.config->links;
  // Returns before the line is read and formatted, work that would be wasted without patterns.
  if (links.count == 0) return std::optional<SurfaceLinkAt>{};
  std::optional<terminal::Selection> line = select_line(LineOptions{.pin = pin});
  if (!line) return std::optional<SurfaceLinkAt>{};
  terminal::Screen& screen = *surface.terminal->active;
  terminal::FormatterPinMap map{};
  Result<SelectionText> text = selection_string(screen, surface.allocator, {.selection = *line}, &map);
  if (!text) return fail(text.error());
  Result<std::optional<SurfaceLinkAt>> result = std::optional<SurfaceLinkAt>{};
  // List order decides: the first link with a match over the pin wins, even if a later one matches
  // a longer stretch.
  for (const SurfaceLink& link : links.span()) {
    if (highlight_skips(link, mods, check_highlight)) continue;
    Result<std::optional<terminal::Selection>> range =
        match_over_pin(screen, link, std::string_view(text->text, text->length), map, pin);
    if (!range) {
      result = fail(range.error());
      // Leaves the loop rather than the function, so that the text and map are still freed below.
      break;
    }
    if (*range) {
      result = std::optional(
          SurfaceLinkAt{.kind = SurfaceLinkKind::pattern, .range = **range, .action = link.action});
      break;
    }
  }
  selection_text_free(*text, &map, surface.allocator);
  return result;
}

Result<std::optional<SurfaceLinkAt>> surface_link_at_pos(Surface& surface, float x, float y) {
  terminal::Terminal& terminal = *surface.terminal;
  std::optional<terminal::Pin> pin = surface_mouse_pin(terminal, surface_mouse_cell(surface.size, x, y));
  if (!pin) {
    log_warn("surface", "failed to get pin for clicked point");
    return std::optional<SurfaceLinkAt>{};
  }
  uint16_t mods = surface.mouse.mods;
  // While the program tracks the mouse and does not capture shift, the bit is dropped for both
  // checks below: shift plus a link's modifier then acts as that modifier alone.
  if (terminal.flags.mouse_event != static_cast<uint32_t>(MouseTracking::none) && (mods & kMouseShift) != 0 &&
      !surface_mouse_shift_capture(surface, false)) {
    mods &= ~kMouseShift;
  }
  // A cell without a hyperlink falls through to the patterns under the same modifiers.
  if (surface.config->link_osc8 && mods == input::kModCommandClick && cell_hyperlink_uri(*pin)) {
    return std::optional(SurfaceLinkAt{.kind = SurfaceLinkKind::hyperlink,
                                       .range = terminal::selection_untracked(*pin, *pin, false)});
  }
  return surface_link_at_pin(surface, *pin, mods, true);
}

}  // namespace plinket::runtime
