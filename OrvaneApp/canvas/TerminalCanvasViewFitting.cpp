// Fitting columns to a target width: a number of character columns, the
// viewport, the default width or the text a terminal shows; and bringing
// a new pane into view without pushing the focused column out.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::Rect;
using platform::View;

namespace {

// Room left after the widest line: 50 characters of text ask for 52 columns.
constexpr int kSpareTextColumns = 2;
constexpr int kTabStop = 8;

// Decodes one UTF-8 sequence; malformed bytes count as one replacement
// character each.
char32_t nextCodepoint(std::string_view text, size_t& at) {
  // The caller must pass a position inside the text. At least this byte is consumed, which
  // guarantees that a decoding loop ends.
  const unsigned char lead = static_cast<unsigned char>(text[at++]);
  // Counts the continuation bytes to follow; -1 marks a byte that can't start a sequence.
  const int length = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xe ? 2 : (lead >> 3) == 0x1e ? 3 : -1;
  if (length < 0) return 0xfffd;
  // The shift strips the length bits from the lead. For e4 b8 80 the length is 2 and the mask
  // 0x0f, leaving 4; the next bytes then build 0x138 and 0x4e00.
  char32_t c = length == 0 ? lead : lead & (0x3f >> length);
  for (int i = 0; i < length; ++i) {
    // The byte that breaks a sequence is not consumed, so a letter after a truncated character is
    // still decoded on its own.
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) return 0xfffd;
    c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3f);
  }
  return c;
}

bool isWhitespace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
         c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

// Measures the widest line in cells, ignoring blanks at line ends. For "ab", a tab, "c" and
// spaces, the tab moves the count from 2 to 8 and c makes it 9; the spare columns give 11, which
// the minimum raises to 20. Text that is missing or entirely blank yields no value, so a fit then
// leaves the column alone.
std::optional<int> TerminalCanvasView::visibleTextColumns(const CanvasTerminalPane& terminal) {
  const auto text = terminal.viewportText();
  if (!text) return std::nullopt;
  int widest = 0;
  size_t at = 0;
  // A search that finds no newline is cut to the text's end, and at then becomes size + 1, which
  // ends the loop. Equality is allowed for an empty last line.
  while (at <= text->size()) {
    const size_t end = std::min(text->find('\n', at), text->size());
    const std::string_view line(text->data() + at, end - at);
    int counter = 0;
    int extent = 0;
    for (size_t i = 0; i < line.size();) {
      const char32_t c = nextCodepoint(line, i);
      // A tab goes to the next multiple of 8, so from column 8 it reaches 16.
      counter = c == '\t' ? counter - counter % kTabStop + kTabStop : counter + terminal.displayWidth(c);
      // Blanks advance the counter but not the extent; those between words count as soon as a
      // visible character follows.
      if (!isWhitespace(c)) extent = counter;
    }
    widest = std::max(widest, extent);
    at = end + 1;
  }
  if (widest <= 0) return std::nullopt;
  return std::max(widest + kSpareTextColumns, kMinimumTerminalColumns);
}

// Computes a width without changing anything. An empty result means there is nothing to measure,
// and the callers then keep the present width.
std::optional<double> TerminalCanvasView::targetWidth(size_t index, CanvasColumnFitMode mode,
                                                      CanvasTerminalPane* terminal) const {
  if (index >= columns_.size()) return std::nullopt;
  const CanvasColumn& column = columns_[index];
  if (mode.kind == CanvasColumnFitMode::Kind::viewport) {
    if (!column.pinned) return fittingColumnWidth();
    // A pinned column gets what the other pinned ones leave of the terminal area; a single one
    // gets all of it.
    return CanvasColumn::clampWidth(metrics().terminalArea().size.width - (pinnedWidth() - column.width));
  }
  const auto list = canvasStackPanels(column.root);
  // A column without terminal panels has no character grid to fit to.
  if (list.empty()) return std::nullopt;
  const CanvasHostCalls* host = hostCalls();
  // A terminal named by the caller wins over the focused one. If neither is in this column, its
  // first panel is measured.
  const View* reference = terminal ? terminal : host ? host->focusedTerminal() : nullptr;
  CanvasPanelView* chosen = list.front();
  for (CanvasPanelView* p : list) {
    if (&p->terminal() == reference) {
      chosen = p;
      break;
    }
  }
  const auto grid = chosen->terminal().surfaceGrid();
  if (!grid) return std::nullopt;
  int wanted = 0;
  switch (mode.kind) {
    case CanvasColumnFitMode::Kind::defaultWidth: wanted = defaultColumns(); break;
    case CanvasColumnFitMode::Kind::visibleText: {
      const auto text = visibleTextColumns(chosen->terminal());
      if (!text) return std::nullopt;
      wanted = *text;
      break;
    }
    // Limits requests for a number of columns: 5 is treated as the minimum and 700 as the maximum.
    default: wanted = std::clamp(mode.columns, kMinimumTerminalColumns, kMaximumTerminalColumns); break;
  }
  if (window() == nullptr || !canvasStackContains(column.root, chosen)) return std::nullopt;
  // The grid reports pixels while widths are in points: 16 pixels at scale 2 make 8 points. The
  // test below is written so that NaN is turned away along with zero.
  const double cell = grid->cellWidthPixels / (host ? host->backingScaleFactor() : 1);
  if (!(cell > 0)) return std::nullopt;
  // With a panel and column 820 wide and 100 cells of 8 points, 20 points lie beyond the grid.
  // Fitting 80 cells gives 640 + 20 = 660.
  const double panelWidth = chosen->frame().size.width;
  // The panel keeps its space beyond the grid, the column its space
  // beyond the panel.
  return CanvasColumn::clampWidth(cell * wanted + std::max(0.0, panelWidth - cell * grid->columns) + column.width -
                                  panelWidth);
}

// The index must be valid, which a width from targetWidth guarantees. Columns are arranged before
// the pan because the pan reads the column's new left edge; a pinned column doesn't scroll and
// needs none.
void TerminalCanvasView::fitStep(size_t index, double width) {
  flashingResize([&] {
    columns_[index].width = width;
    storeColumns();
    arrangeColumns();
    if (!columns_[index].pinned) pan({canvasStackExtent(columns_[index].root).minX(), 0}, false);
    changed();
  });
}

void TerminalCanvasView::fitColumn(size_t index, CanvasColumnFitMode mode, CanvasTerminalPane* terminal) {
  if (const auto width = targetWidth(index, mode, terminal)) fitStep(index, *width);
}

// Passing the terminal on makes its own panel the one measured, even when another in the column
// has focus.
void TerminalCanvasView::fitTerminal(CanvasTerminalPane* terminal, CanvasColumnFitMode mode) {
  const auto index = columnIndexContaining(terminal);
  if (index) fitColumn(*index, mode, terminal);
}

void TerminalCanvasView::fitAllColumns(CanvasColumnFitMode mode) {
  if (!columns_.empty()) flashingResize([&] { fitAll(mode); });
}

void TerminalCanvasView::fitAll(CanvasColumnFitMode mode) {
  const bool viewport = mode.kind == CanvasColumnFitMode::Kind::viewport;
  if (viewport) {
    const size_t unpinned = columns_.size() - pinnedCount();
    // Divides the view among the unpinned columns after taking out the gaps: three columns in 980
    // points with gaps of 10 get (980 - 20) / 3 = 320. The divisor is at least 1, so a canvas with
    // every column pinned doesn't divide by zero.
    const double width = (scrollView_->bounds().size.width - double(unpinned > 0 ? unpinned - 1 : 0) * gap()) /
                         double(std::max<size_t>(unpinned, 1));
    for (CanvasColumn& column : columns_) {
      if (!column.pinned) column.width = CanvasColumn::clampWidth(width);
    }
  } else {
    for (size_t i = 0; i < columns_.size(); ++i) {
      // Nothing is rearranged until the loop ends, so the targets are all measured on the same
      // layout. A column without a target keeps its width.
      if (const auto width = targetWidth(i, mode, nullptr)) columns_[i].width = *width;
    }
  }
  storeColumns();
  arrangeColumns();
  if (viewport) {
    pan({0, 0}, false);
  } else if (const CanvasHostCalls* host = hostCalls(); host && host->focusedPane()) {
    reveal(host->focusedPane());
  }
  changed();
}

void TerminalCanvasView::resizeNavigationColumn(const CanvasUUID& id, double width) {
  const auto index = columnIndex(id);
  if (!index || !std::isfinite(width)) return;
  // Saved before the resize, since arranging the columns may move the view. Restoring it can still
  // end elsewhere: once the document is shorter than the view, the origin is 0.
  const platform::Point origin = scrollView_->bounds().origin;
  flashingResize([&] {
    columns_[*index].width = CanvasColumn::clampWidth(width);
    storeColumns();
    arrangeColumns();
    pan(origin, false);
    changed();
  });
}

void TerminalCanvasView::revealKeepingFocus(View* pane) {
  const CanvasHostCalls* host = hostCalls();
  if (host && host->isOverviewOpen()) return;
  const auto found = leaf(pane);
  if (!found || columns_[found->column].pinned) return;
  const View* view = canvasStackLeafView(found->leaf);
  if (!view) return;
  const Rect f = view->frame();
  const Rect v = viewport();
  if (f.minX() >= v.minX() && f.maxX() <= v.maxX()) return;
  // A pane that is too wide or starts left of the view is aligned at its left edge, another at its
  // right. A pane from 830 to 1730 in a view of 980 gives 750.
  const double x = f.size.width > v.size.width || f.minX() < v.minX() ? f.minX() : f.maxX() - v.size.width;
  const auto focused = focusedColumnIndex();
  // No pan happens if it would cut the focused column. With x at 750, a focused column from 0 to
  // 820 would lose its left part, so the view stays. An unscrolled pinned column, or no focused
  // one, sets no such limit.
  bool keepsFocus = !focused || *focused >= columns_.size() || columns_[*focused].pinned;
  if (!keepsFocus) {
    const Rect extent = canvasStackExtent(columns_[*focused].root);
    keepsFocus = extent.minX() >= x && extent.maxX() <= x + v.size.width;
  }
  if (keepsFocus) pan({x, 0}, true);
}

void TerminalCanvasView::fitWindow(size_t index) {
  platform::Window* shown = window();
  if (shown == nullptr || hostCalls() == nullptr || index >= columns_.size()) return;
  dismissOverview();
  layout();
  const CanvasColumn& column = columns_[index];
  // An unpinned column can also shrink the window: 820 in a view of 980 gives -160. A pinned
  // column can only widen it.
  const double growth = column.pinned
                            ? std::max(0.0, canvasStackExtent(column.root).maxX() - metrics().terminalArea().size.width)
                            : column.width - viewport().size.width;
  const Rect content = shown->contentRect();
  const Rect screen = shown->screenVisibleFrame().value_or(content);
  // The screen's width is applied last and so wins over the window's minimum.
  const double width =
      std::min(screen.size.width, std::max(shown->contentMinSize().width, content.size.width + growth));
  // The window keeps its height and its left edge, back on the screen
  // where it would leave it.
  const platform::Point origin{std::max(screen.minX(), std::min(screen.maxX() - width, content.minX())),
                               std::max(screen.minY(), std::min(screen.maxY() - content.size.height, content.minY()))};
  if (width != content.size.width) shown->setContentSize({width, content.size.height});
  if (origin != content.origin) shown->setFrameOrigin(origin);
  // Brings the canvas up to date with the new window size before the pane overload reveals its
  // pane.
  layout();
}

double TerminalCanvasView::widthBeyondView(CanvasTerminalPane* terminal) {
  layout();
  const auto index = columnIndexContaining(terminal);
  if (!index || columns_[*index].pinned) return 0;
  return std::max(0.0, columns_[*index].width - fittingColumnWidth());
}

// A positive excess means the terminal was found in an unpinned column, so the index can be used
// without another test.
void TerminalCanvasView::keepInView(CanvasTerminalPane* terminal) {
  if (!(widthBeyondView(terminal) > 0)) return;
  const auto index = columnIndexContaining(terminal);
  columns_[*index].width = fittingColumnWidth();
  storeColumns();
  arrangeColumns();
  pan({canvasStackExtent(columns_[*index].root).minX(), 0}, false);
  changed();
}

void TerminalCanvasView::keepWholeColumnsInView(double lost) {
  if (!(lost > 0)) return;
  layout();
  const double visible = fittingColumnWidth();
  bool narrowed = false;
  for (CanvasColumn& column : columns_) {
    // Skips what still fits and what was already too wide before the loss. With 700 visible and
    // 200 lost, a column of 850 narrows to 700 while one of 950 keeps its width.
    if (column.pinned || column.width <= visible || column.width > visible + lost) continue;
    column.width = visible;
    narrowed = true;
  }
  if (!narrowed) return;
  storeColumns();
  arrangeColumns();
  changed();
}

void TerminalCanvasView::fitWindow(View& pane) {
  const auto index = columnIndexContaining(&pane);
  if (!index) return;
  fitWindow(*index);
  reveal(&pane);
}

}  // namespace orvane
