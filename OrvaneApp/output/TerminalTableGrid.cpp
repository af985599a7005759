/*
 * Shows a table as a scrolling view that keeps cell views for little more than the visible area.
 * The bounds origin is the scroll offset, and row height and column widths turn points into cells
 * and back. Changes of data or size and scrolling end in tile, which recycles cells that left the
 * view and fills those that came in. Pointer, keys and Select All change one shared rectangle, and
 * refreshSelection then updates the marks and tells the listener. Cells tiled later get their
 * content from configureCell, so the rectangle has to be current before a scroll.
 */
#include "OrvaneApp/output/TerminalTableGrid.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

// XKB key codes of the arrows, with the rows and columns each moves by.
struct Arrow {
  uint16_t keyCode;
  int64_t rows;
  int64_t columns;
};
constexpr Arrow kArrows[] = {{113, 0, -1}, {114, 0, 1}, {116, 1, 0}, {111, -1, 0}};

}  // namespace

TerminalTableGrid::TerminalTableGrid(platform::Rect frame) : View(frame) {}

// Takes the rectangle as given, with no clamping and no check of interactive_, so callers keep it
// inside the grid.
void TerminalTableGrid::setRectangle(std::optional<TableSelection> rectangle) {
  rectangle_ = rectangle;
  refreshSelection();
}

// Needs a full reload because tile leaves the frames of cells that already exist alone.
void TerminalTableGrid::setColumnWidths(std::vector<double> widths) {
  widths_ = std::move(widths);
  reloadData();
}

void TerminalTableGrid::setNumberOfRows(int64_t rows) {
  rowCount_ = std::max<int64_t>(0, rows);
  reloadData();
}

// Empties cells_ before tiling, since tile skips places that already have a cell and would keep
// old content. scrollToPoint pulls the origin back if the content shrank, but returns early when
// nothing moved, so tile is called here as well.
void TerminalTableGrid::reloadData() {
  for (auto& [place, cell] : cells_) {
    cell->removeFromSuperview();
    reusable_.push_back(cell);
  }
  cells_.clear();
  scrollToPoint(bounds().origin);
  tile();
  setNeedsDisplay();
}

// The left edge is the sum of the widths before the column. Passing numberOfColumns() gives the
// total: widths of 140 and 140 give 280 for column 2. Larger values give the same total.
double TerminalTableGrid::columnMinX(int64_t column) const {
  double x = 0;
  for (int64_t c = 0; c < column && c < numberOfColumns(); ++c) x += widths_[size_t(c)];
  return x;
}

platform::Size TerminalTableGrid::contentSize() const {
  return {columnMinX(numberOfColumns()), double(rowCount_) * kRowHeight};
}

int64_t TerminalTableGrid::rowAtPoint(platform::Point point) const {
  if (point.y < 0) return -1;
  // With 27-point rows, y = 30 is row 1. In a table of 3 rows, y = 81 would be row 3 and gives -1.
  const auto row = static_cast<int64_t>(std::floor(point.y / kRowHeight));
  return row < rowCount_ ? row : -1;
}

int64_t TerminalTableGrid::columnAtPoint(platform::Point point) const {
  double x = 0;
  for (int64_t c = 0; c < numberOfColumns(); ++c) {
    // Each column owns its left edge but not its right one, so a point on a shared border belongs
    // to the column on the right.
    if (point.x >= x && point.x < x + widths_[size_t(c)]) return c;
    x += widths_[size_t(c)];
  }
  return -1;
}

void TerminalTableGrid::scrollToPoint(platform::Point origin) {
  const platform::Size content = contentSize();
  const platform::Size visible = bounds().size;
  // The inner max keeps the upper limit from dropping below 0 when the content is smaller than the
  // view; std::clamp requires ordered limits. With 30 rows (810 points) in a 200-point view, y
  // stops at 610.
  origin.x = std::clamp(origin.x, 0.0, std::max(0.0, content.width - visible.width));
  origin.y = std::clamp(origin.y, 0.0, std::max(0.0, content.height - visible.height));
  // Callers that need fresh cells without a move must tile themselves; scrolled fires just for
  // real moves.
  if (origin == bounds().origin) return;
  setBoundsOrigin(origin);
  tile();
  setNeedsDisplay();
  if (scrolled) scrolled();
}

// Moves as little as needed. In a 200-point view at the top, row 20 spans 540 to 567, so the
// origin becomes 367.
void TerminalTableGrid::scrollRowToVisible(int64_t row) {
  if (row < 0 || row >= rowCount_) return;
  platform::Point origin = bounds().origin;
  const double top = double(row) * kRowHeight;
  if (top < origin.y) origin.y = top;
  if (top + kRowHeight > origin.y + bounds().size.height) origin.y = top + kRowHeight - bounds().size.height;
  scrollToPoint(origin);
}

void TerminalTableGrid::scrollColumnToVisible(int64_t column) {
  if (column < 0 || column >= numberOfColumns()) return;
  platform::Point origin = bounds().origin;
  const double left = columnMinX(column);
  const double right = left + widths_[size_t(column)];
  // The right edge is handled first so that the left edge wins when a column is wider than the
  // view.
  if (right > origin.x + bounds().size.width) origin.x = right - bounds().size.width;
  if (left < origin.x) origin.x = left;
  scrollToPoint(origin);
}

bool TerminalTableGrid::autoscroll(const platform::MouseEvent& event) {
  const platform::Point p = pointIn(event);
  const platform::Rect visible = bounds();
  // Signed distance outside the range, 0 inside it: 215 against 0 to 200 gives 15.
  auto overshoot = [](double value, double low, double high) {
    return value < low ? value - low : value > high ? value - high : 0.0;
  };
  const double dx = overshoot(p.x, visible.minX(), visible.maxX());
  const double dy = overshoot(p.y, visible.minY(), visible.maxY());
  if (dx == 0 && dy == 0) return false;
  const platform::Point before = bounds().origin;
  scrollToPoint({before.x + dx, before.y + dy});
  // False at the end of the content, where clamping cancels the move.
  return bounds().origin != before;
}

// The pointer stands for this place until the next scroll or reload, which may hand the cell to
// another place.
TerminalTableCell* TerminalTableGrid::existingCell(int64_t row, int64_t column) const {
  auto found = cells_.find({row, column});
  return found == cells_.end() ? nullptr : found->second.get();
}

void TerminalTableGrid::tile() {
  const platform::Rect visible = bounds();
  int64_t firstRow = std::max<int64_t>(0, static_cast<int64_t>(std::floor(visible.minY() / kRowHeight)));
  // Rounding up can include one row below the visible edge. With no rows lastRow is -1, so every
  // cell is recycled and none is made.
  int64_t lastRow =
      std::min<int64_t>(rowCount_ - 1, static_cast<int64_t>(std::ceil(visible.maxY() / kRowHeight)));
  std::vector<int64_t> columns;
  for (int64_t c = 0; c < numberOfColumns(); ++c) {
    const double left = columnMinX(c);
    if (left < visible.maxX() && left + widths_[size_t(c)] > visible.minX()) columns.push_back(c);
  }
  // Recycling comes before filling so that cells scrolled out can be reused in the same pass.
  for (auto it = cells_.begin(); it != cells_.end();) {
    auto [row, column] = it->first;
    if (row < firstRow || row > lastRow ||
        std::find(columns.begin(), columns.end(), column) == columns.end()) {
      it->second->removeFromSuperview();
      reusable_.push_back(it->second);
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    for (int64_t column : columns) {
      if (cells_.contains({row, column})) continue;
      std::shared_ptr<TerminalTableCell> cell;
      if (reusable_.empty()) {
        cell = std::make_shared<TerminalTableCell>();
      } else {
        cell = std::move(reusable_.back());
        reusable_.pop_back();
      }
      cell->dark = dark;
      cell->setFrame({{columnMinX(column), double(row) * kRowHeight}, {widths_[size_t(column)], kRowHeight}});
      // A reused cell still has the text and mark of its old place, so this hook must set both.
      if (configureCell) configureCell(*cell, row, column);
      addSubview(cell);
      cells_[{row, column}] = std::move(cell);
    }
  }
}

void TerminalTableGrid::resizeSubviewsWithOldSize(platform::Size /*oldSize*/) {
  // A larger view can leave the origin past the new limit. The explicit tile covers a resize that
  // does not move the origin.
  scrollToPoint(bounds().origin);
  tile();
}

void TerminalTableGrid::draw(const platform::Rect& dirtyRect) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const TerminalTableColors colors = TerminalTableColors::forAppearance(dark);
  TerminalTableCell::fill(cr, dirtyRect, colors.controlBackground);
  const auto first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(dirtyRect.minY() / kRowHeight)));
  // Setting the lowest bit starts at an odd row: 4 becomes 5 and 3 stays 3. The stripes thus keep
  // to rows 1, 3, 5 whatever part is redrawn.
  for (int64_t row = first | 1; row < rowCount_ && double(row) * kRowHeight < dirtyRect.maxY(); row += 2) {
    TerminalTableCell::fill(
        cr, {{dirtyRect.minX(), double(row) * kRowHeight}, {dirtyRect.size.width, kRowHeight}},
        colors.alternateRow);
  }
}

void TerminalTableGrid::refreshSelection() {
  for (auto& [place, cell] : cells_) {
    cell->setMarked(rectangle_ && rectangle_->contains(place.first, place.second));
  }
  if (selectionChanged) selectionChanged();
  ++notifications_;
}

void TerminalTableGrid::choose(platform::Point point, bool extend) {
  const int64_t row = rowAtPoint(point);
  const int64_t column = columnAtPoint(point);
  if (!interactive_ || row < 0 || column < 0) return;
  const TableCell cell{row, column};
  // Extending moves one end and keeps the other, so the extent may lie above or left of the start.
  // Without a rectangle it selects the single cell.
  if (extend && rectangle_) {
    rectangle_->extent = cell;
  } else {
    rectangle_ = TableSelection{cell, cell};
  }
  refreshSelection();
}

platform::Point TerminalTableGrid::pointIn(const platform::MouseEvent& event) const {
  return convertPointFrom(event.locationInWindow, nullptr);
}

void TerminalTableGrid::mouseDown(const platform::MouseEvent& event) {
  // Takes the focus even while not interactive; keyDown then passes the keys on.
  if (platform::Window* w = window()) w->makeFirstResponder(this);
  choose(pointIn(event), (event.modifierFlags & platform::kModifierShift) != 0);
}

void TerminalTableGrid::mouseDragged(const platform::MouseEvent& event) {
  // Scrolls first, so that the point converted below uses the new origin and picks the cell now
  // under the pointer.
  autoscroll(event);
  choose(pointIn(event), true);
}

void TerminalTableGrid::keyDown(const platform::KeyEvent& event) {
  const Arrow* arrow = std::find_if(std::begin(kArrows), std::end(kArrows),
                                    [&](const Arrow& a) { return a.keyCode == event.keyCode; });
  if (!interactive_ || arrow == std::end(kArrows)) {
    View::keyDown(event);
    return;
  }
  // An arrow on an empty grid is consumed, not passed on.
  if (rowCount_ < 1 || numberOfColumns() < 1) return;
  // The first arrow press, whichever it is, selects the top-left cell without moving.
  TableSelection next = rectangle_.value_or(TableSelection{});
  if (rectangle_) {
    next.move(arrow->rows, arrow->columns, rowCount_, numberOfColumns(),
              (event.modifierFlags & platform::kModifierShift) != 0);
  }
  // Set before scrolling, so that cells tiled by the scroll are configured against the new
  // rectangle.
  setRectangle(next);
  scrollRowToVisible(next.extent.row);
  scrollColumnToVisible(next.extent.column);
}

void TerminalTableGrid::scrollWheel(const platform::ScrollEvent& event) {
  // Coarse wheels step by rows; precise deltas are points already.
  const double step = event.hasPreciseScrollingDeltas ? 1 : kRowHeight;
  const platform::Point origin = bounds().origin;
  // Negative deltas move towards the end: -100 on a coarse wheel asks for 2700 points down, which
  // scrollToPoint then limits.
  scrollToPoint({origin.x - event.deltaX * step, origin.y - event.deltaY * step});
}

void TerminalTableGrid::copy() {
  if (interactive_ && rectangle_ && copyCells) copyCells();
}

void TerminalTableGrid::selectAll() {
  if (!interactive_ || rowCount_ < 1 || numberOfColumns() < 1) return;
  setRectangle(TableSelection{{0, 0}, {rowCount_ - 1, numberOfColumns() - 1}});
}

bool TerminalTableGrid::validateUserInterfaceItem(Action action) const {
  if (action == Action::copy) return interactive_ && rectangle_.has_value();
  return interactive_;
}

}  // namespace orvane
