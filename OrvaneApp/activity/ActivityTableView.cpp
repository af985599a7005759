/*
 * Keeps one row view and one cell per entry of its data source, stacked by stored heights.
 * reloadData() rebuilds and measures the stack, reconfigureRows() refreshes cells in place, and
 * layout() sets the frames from the stored heights. A row's position is the sum of the heights
 * above it, so hit testing and scrolling also rest on the rows having been measured.
 */
#include "OrvaneApp/activity/ActivityTableView.h"

#include <algorithm>

#include "platform/appkit/ScrollView.h"

namespace orvane {

using platform::Rect;

void ActivityTableView::reloadData() {
  // Holds the cells while rows_ is cleared; those beyond the new count are dropped on return.
  std::vector<std::shared_ptr<JobCellView>> reusable;
  for (Row& row : rows_) {
    reusable.push_back(row.cell);
    row.rowView->removeFromSuperview();
  }
  rows_.clear();
  const int count = dataSource.numberOfRows ? dataSource.numberOfRows() : 0;
  for (int i = 0; i < count; ++i) {
    Row row;
    row.rowView = std::make_shared<SidebarRowView>();
    row.rowView->selectionInset = SidebarLayoutMetrics::cardInset + 7;
    row.rowView->setHeadingHeight(dataSource.headingHeightOfRow ? dataSource.headingHeightOfRow(i) : 0);
    if (size_t(i) < reusable.size()) {
      // A reused cell keeps what its former entry set until configure runs below, so configure
      // must set everything that can differ.
      row.cell = reusable[size_t(i)];
    } else {
      row.cell = std::make_shared<JobCellView>();
    }
    row.rowView->addSubview(row.cell);
    addSubview(row.rowView);
    rows_.push_back(std::move(row));
    if (dataSource.configure) dataSource.configure(*rows_.back().cell, i);
  }
  // Must come before the key row is restored, since scrolling to it uses the heights. The row
  // views are new, so the mark has to be set on them again.
  measure();
  // The keyboard stays on the row at its place, or the last one left.
  if (keyRow_ >= 0) setKeyRow(keyRow_);
}

void ActivityTableView::setKeyRow(int row) {
  // With 3 rows, 7 becomes 2. A negative row or an empty table gives -1, and a later reload does
  // not bring the old place back.
  keyRow_ = row < 0 || rows_.empty() ? -1 : std::min(row, numberOfRows() - 1);
  showKeyRow();
  if (keyRow_ < 0) return;
  if (auto* scroll = dynamic_cast<platform::ScrollView*>(superview())) scroll->scrollRectToVisible(rectOfRow(keyRow_));
}

void ActivityTableView::showKeyRow() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const bool keyed = int(i) == keyRow_;
    rows_[i].rowView->setSelected(keyed);
    rows_[i].cell->keyboardSelected = keyed;
  }
}

// Rows out of range are skipped. Heights are not measured again, so a change that alters one also
// needs noteHeightOfRowsChanged().
void ActivityTableView::reconfigureRows(const std::set<int>& rows) {
  for (int i : rows) {
    if (i < 0 || i >= numberOfRows()) continue;
    rows_[size_t(i)].rowView->setHeadingHeight(dataSource.headingHeightOfRow ? dataSource.headingHeightOfRow(i) : 0);
    if (dataSource.configure) dataSource.configure(*rows_[size_t(i)].cell, i);
  }
}

void ActivityTableView::noteHeightOfRowsChanged() { measure(); }

void ActivityTableView::noteHeightOfRowsChanged(const std::set<int>& rows) {
  const double width = bounds().size.width;
  for (int i : rows)
    if (i >= 0 && i < numberOfRows() && dataSource.heightOfRow) rows_[size_t(i)].height = dataSource.heightOfRow(i, width);
  setNeedsLayout();
}

// Heights depend on the width at this moment; layout() does not measure, so a new width needs
// another call.
void ActivityTableView::measure() {
  const double width = bounds().size.width;
  for (size_t i = 0; i < rows_.size(); ++i)
    rows_[i].height = dataSource.heightOfRow ? dataSource.heightOfRow(int(i), width) : 32;
  setNeedsLayout();
}

double ActivityTableView::heightOfRows(size_t count) const {
  double total = 0;
  for (size_t i = 0; i < std::min(count, rows_.size()); ++i) total += rows_[i].height;
  return total;
}

Rect ActivityTableView::rectOfRow(int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  return {{0, heightOfRows(size_t(row))}, {bounds().size.width, rows_[size_t(row)].height}};
}

int ActivityTableView::rowAt(platform::Point point) const {
  for (int i = 0; i < numberOfRows(); ++i)
    if (rectOfRow(i).contains(point)) return i;
  return -1;
}

std::vector<int> ActivityTableView::rowsInRect(Rect rect) const {
  std::vector<int> out;
  for (int i = 0; i < numberOfRows(); ++i) {
    const Rect r = rectOfRow(i);
    // Rows that only touch an edge are left out: with rows 32 high, a span from 32 to 64 gives row
    // 1 alone.
    if (r.maxY() > rect.minY() && r.minY() < rect.maxY()) out.push_back(i);
  }
  return out;
}

std::shared_ptr<JobCellView> ActivityTableView::cellView(int row) const {
  return row >= 0 && row < numberOfRows() ? rows_[size_t(row)].cell : nullptr;
}

std::shared_ptr<SidebarRowView> ActivityTableView::rowView(int row) const {
  return row >= 0 && row < numberOfRows() ? rows_[size_t(row)].rowView : nullptr;
}

void ActivityTableView::mouseDown(const platform::MouseEvent& event) {
  pressedRow_ = rowAt(convertPointFrom(event.locationInWindow, nullptr));
}

// A click is a press and a release on the same row.
void ActivityTableView::mouseUp(const platform::MouseEvent& event) {
  const int row = rowAt(convertPointFrom(event.locationInWindow, nullptr));
  // Set before the callback so that it can be read there. A press on row 1 released on row 2 gives
  // -1, which onClick receives too.
  clickedRow_ = row == pressedRow_ ? row : -1;
  pressedRow_ = -1;
  if (onClick) onClick(clickedRow_);
}

void ActivityTableView::layout() {
  const double width = bounds().size.width;
  for (int i = 0; i < numberOfRows(); ++i) {
    const Rect r = rectOfRow(i);
    rows_[size_t(i)].rowView->setFrame(r);
    rows_[size_t(i)].cell->setFrame({{0, 0}, {width, r.size.height}});
  }
}

}  // namespace orvane
