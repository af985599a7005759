// The standard regions (whole screen, active area, history) of a terminal's
// active screen as formatter records.
#include "engine/terminal/formatter/formatter_terminal.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// Uses the width of the node's own page to find the column.
Pin last_cell_of(PageNode* node, uint16_t row) {
  return Pin{.node = node, .y = row, .x = static_cast<uint16_t>(page_node_cols(*node) - 1)};
}

// The row above the active area, or none when no row lies above it.
std::optional<Pin> history_end(const PageList& list) {
  // If the active area begins inside a page, the row above is in that same page; otherwise it is
  // the last row of an earlier page.
  Pin active = page_list_get_top_left(list, PointTag::active);
  if (active.y > 0) return last_cell_of(active.node, static_cast<uint16_t>(active.y - 1));
  for (PageNode* node = active.node->prev; node != nullptr; node = node->prev) {
    // Pages without rows are passed over, since zero minus one would wrap to row 65535.
    if (page_node_rows(*node) > 0) return last_cell_of(node, static_cast<uint16_t>(page_node_rows(*node) - 1));
  }
  return std::nullopt;
}

// Two levels of optional: the outer one is empty when the region does not exist, the inner one
// when there is no selection and the whole page list is meant.
std::optional<std::optional<Selection>> region_selection(const PageList& list, FormatterRegion region) {
  switch (region) {
    case FormatterRegion::screen: return std::optional<Selection>{};
    case FormatterRegion::active: {
      Pin start = page_list_get_top_left(list, PointTag::active);
      start.x = 0;
      Pin end = last_cell_of(list.last, static_cast<uint16_t>(page_node_rows(*list.last) - 1));
      return selection_untracked(start, end, false);
    }
    case FormatterRegion::history: {
      std::optional<Pin> end = history_end(list);
      if (!end) return std::nullopt;
      return selection_untracked(Pin{.node = list.first}, *end, false);
    }
  }
  return std::nullopt;
}

}  // namespace

// Trim is on for each record made here. The record points at the terminal or at its currently
// active screen, so that object must outlive it.
std::optional<FormatterRecord> formatter_init(const FormatterInitSettings& settings, Terminal& terminal,
                                              FormatterRegion region) {
  auto selection = region_selection(terminal.active->pages, region);
  // Happens for history when no row lies above the active area; the caller gets no record instead
  // of an empty selection.
  if (!selection) return std::nullopt;
  FormatterOptions options{.format = settings.format, .unwrap = settings.unwrap, .trim = true};
  if (settings.terminal) {
    return TerminalFormatter{.terminal = &terminal,
                             .options = options,
                             .selection = *selection,
                             .content = FormatterContent::selection,
                             .state = kFormatterStateAll};
  }
  return ScreenFormatter{
      .screen = terminal.active, .options = options, .selection = *selection, .content = FormatterContent::selection};
}

}  // namespace plinket::terminal
