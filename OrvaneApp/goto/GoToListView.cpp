/*
 * Stacks the result cells, draws the highlight behind the selected one and turns presses into
 * callbacks. Layout and highlight both take their frames from `rowRect`, and the hit test adds up
 * the same heights and gaps. A press does not change the selection here: the owner hears of it and
 * calls `setSelected`.
 */
#include "OrvaneApp/goto/GoToListView.h"

#include <cairo.h>

#include "OrvaneApp/goto/GoToLabelCell.h"
#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

void GoToListView::setRows(std::vector<std::shared_ptr<platform::View>> cells, std::vector<double> heights) {
  for (const auto& cell : cells_) cell->removeFromSuperview();
  cells_ = std::move(cells);
  heights_ = std::move(heights);
  // Keeps one height per cell: missing ones become 0, extra ones are dropped.
  heights_.resize(cells_.size(), 0);
  for (const auto& cell : cells_) addSubview(cell);
  // The selection is an index, so it survives new rows while it is still in range.
  if (selected_ && *selected_ >= cells_.size()) selected_.reset();
  setNeedsLayout();
  setNeedsDisplay();
}

void GoToListView::setSelected(std::optional<size_t> row) {
  if (row && *row >= cells_.size()) row.reset();
  if (row == selected_) return;
  selected_ = row;
  setNeedsDisplay();
}

platform::Rect GoToListView::rowRect(size_t row) const {
  double y = 0;
  for (size_t i = 0; i < row && i < heights_.size(); ++i) y += heights_[i] + kRowSpacing;
  const double height = row < heights_.size() ? heights_[row] : 0;
  return {{0, y}, {bounds().size.width, height}};
}

// Gaps belong to no row: with heights 20 and 30, row 1 spans 22 up to 52, and y = 21 finds
// nothing.
std::optional<size_t> GoToListView::row(platform::Point point) const {
  double y = 0;
  for (size_t i = 0; i < heights_.size(); ++i) {
    if (point.y >= y && point.y < y + heights_[i]) return i;
    y += heights_[i] + kRowSpacing;
  }
  return std::nullopt;
}

double GoToListView::contentHeight() const {
  double total = 0;
  for (double height : heights_) total += height + kRowSpacing;
  return total;
}

void GoToListView::layout() {
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i]->setFrame(rowRect(i));
}

void GoToListView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !selected_) return;
  const platform::Rect r = GoToRowView::selectionRect(rowRect(*selected_));
  goToFillRounded(cr, r, GoToRowView::kRadius, GoToText::Colour::label, GoToRowView::kAlpha,
                  goToIsDark(*this));
}

void GoToListView::mouseDown(const platform::MouseEvent& event) {
  const std::optional<size_t> hit = row(convertPointFrom(event.locationInWindow, nullptr));
  if (!hit || (shouldSelect && !shouldSelect(*hit))) {
    if (onMissedRow) onMissedRow();
    return;
  }
  // Selecting comes first, so the double press acts on this row.
  if (onSelect) onSelect(*hit);
  if (event.clickCount >= 2 && onDoubleClick) onDoubleClick();
}

}  // namespace orvane
