/*
 * Draws a row of column headings and turns mouse input on them into clicks and width changes.
 * Positions are not stored: headerRectOfColumn derives them from the column widths and the scroll
 * offset, and hit testing, resizing, drawing, accessibility frames and type button layout go
 * through it. A press either starts a resize, remembered in resizing_ until the mouse is released,
 * or reports a click through didClick. Setters that change widths, scroll or buttons ask for a new
 * layout so the buttons stay under their headings.
 */
#include "OrvaneApp/output/TerminalTableHeader.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/output/TerminalTableCell.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// The header is flipped, so y grows downwards and the up triangle has its base at the larger y.
// For a box at (100, 9) of size 10 by 10, up gives (101, 17), (105, 11), (109, 17). Callers leave
// out Indicator::none, which would be drawn as down.
void drawIndicator(cairo_t* cr, const platform::Rect& box, TerminalTableHeader::Indicator indicator,
                   const TerminalTableColors::RGBA& color) {
  const bool up = indicator == TerminalTableHeader::Indicator::up;
  cairo_save(cr);
  cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3]);
  cairo_move_to(cr, box.minX() + 1, up ? box.maxY() - 2 : box.minY() + 2);
  cairo_line_to(cr, box.midX(), up ? box.minY() + 2 : box.maxY() - 2);
  cairo_line_to(cr, box.maxX() - 1, up ? box.maxY() - 2 : box.minY() + 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void TerminalTableHeader::setColumns(std::vector<Column> columns) {
  columns_ = std::move(columns);
  setNeedsLayout();
  setNeedsDisplay();
}

void TerminalTableHeader::setScrollX(double x) {
  if (x == scrollX_) return;
  scrollX_ = x;
  setNeedsLayout();
  setNeedsDisplay();
}

// Adds up the widths before the column and shifts the result left by the scroll offset. With
// widths 140 and 200, a scroll of 50 and bounds starting at 0, column 1 runs from 90 to 290. An
// index out of range gives an empty rectangle.
platform::Rect TerminalTableHeader::headerRectOfColumn(int64_t column) const {
  if (column < 0 || column >= static_cast<int64_t>(columns_.size())) return {};
  double x = bounds().minX() - scrollX_;
  for (int64_t c = 0; c < column; ++c) x += columns_[size_t(c)].width;
  return {{x, bounds().minY()}, {columns_[size_t(column)].width, bounds().size.height}};
}

std::vector<platform::AccessibilityElement> TerminalTableHeader::accessibilityElements() const {
  std::vector<platform::AccessibilityElement> elements;
  // A press handler may outlive the header, so it holds a weak reference and returns false once
  // the header is gone or when no click handler is set.
  const std::weak_ptr<const View> weak = weak_from_this();
  for (int64_t c = 0; c < static_cast<int64_t>(columns_.size()); ++c) {
    platform::AccessibilityElement element;
    element.key = "column " + std::to_string(c);
    element.properties = {.role = platform::AccessibilityRole::button,
                          .label = columns_[size_t(c)].accessibilityLabel,
                          .pressable = true};
    element.frame = headerRectOfColumn(c);
    element.press = [weak, c] {
      const auto self = std::static_pointer_cast<const TerminalTableHeader>(weak.lock());
      if (!self || !self->didClick) return false;
      self->didClick(c);
      return true;
    };
    elements.push_back(std::move(element));
  }
  return elements;
}

int64_t TerminalTableHeader::columnAtX(double x) const {
  for (int64_t c = 0; c < static_cast<int64_t>(columns_.size()); ++c) {
    const platform::Rect rect = headerRectOfColumn(c);
    // The right edge is exclusive, so an edge shared by two columns belongs to the one on its
    // right.
    if (x >= rect.minX() && x < rect.maxX()) return c;
  }
  return -1;
}

void TerminalTableHeader::setTypeButtons(std::vector<std::shared_ptr<platform::PopUpButton>> buttons) {
  // The old buttons are detached while typeButtons_ still refers to them; the assignment below
  // drops those pointers.
  for (auto& button : typeButtons_) button->removeFromSuperview();
  typeButtons_ = std::move(buttons);
  for (auto& button : typeButtons_) addSubview(button);
  setNeedsLayout();
}

void TerminalTableHeader::mouseDown(const platform::MouseEvent& event) {
  const double x = convertPointFrom(event.locationInWindow, nullptr).x;
  // A press within 3 points of a column's right edge resizes it.
  for (int64_t c = 0; c < static_cast<int64_t>(columns_.size()); ++c) {
    // Edges are tested before names, so a press near an edge does not also count as a click. The
    // range covers both sides: for a first column ending at 140, x from 137 to 143 resizes it.
    if (std::abs(headerRectOfColumn(c).maxX() - x) <= 3) {
      resizing_ = c;
      return;
    }
  }
  const int64_t column = columnAtX(x);
  if (column >= 0 && didClick) didClick(column);
}

void TerminalTableHeader::mouseDragged(const platform::MouseEvent& event) {
  // The upper check matters when setColumns leaves fewer columns in the middle of a drag.
  if (resizing_ < 0 || resizing_ >= static_cast<int64_t>(columns_.size())) return;
  const double x = convertPointFrom(event.locationInWindow, nullptr).x;
  // The left edge depends on earlier columns alone, so it stays put while this width changes. With
  // a left edge at 90, a pointer at 390 gives 300, and one at 100 is raised to the minimum of 140.
  const double width =
      std::clamp(x - headerRectOfColumn(resizing_).minX(), kMinimumColumnWidth, kMaximumColumnWidth);
  if (width == columns_[size_t(resizing_)].width) return;
  columns_[size_t(resizing_)].width = width;
  setNeedsLayout();
  setNeedsDisplay();
  // Called after the new width is stored, because the listener reads the widths back from
  // columns().
  if (columnResized) columnResized(resizing_);
}

void TerminalTableHeader::mouseUp(const platform::MouseEvent& /*event*/) { resizing_ = -1; }

void TerminalTableHeader::draw(const platform::Rect& dirtyRect) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const TerminalTableColors colors = TerminalTableColors::forAppearance(dark);
  const platform::Rect b = bounds();
  TerminalTableCell::fill(cr, dirtyRect, colors.controlBackground);
  for (int64_t c = 0; c < static_cast<int64_t>(columns_.size()); ++c) {
    const platform::Rect header = headerRectOfColumn(c);
    if (header.intersection(dirtyRect).isEmpty()) continue;
    const Column& column = columns_[size_t(c)];
    // The text starts 8 points in and stops 24 short of the right edge, which leaves room for the
    // indicator. In a column 140 wide the text ends at 116 and the indicator spans 120 to 130.
    TerminalTableCell::drawText(
        cr, column.title, {{header.minX() + 8, b.minY() + 7}, {std::max(0.0, header.size.width - 32), 18}},
        {12, false, true}, colors.label);
    if (column.indicator != Indicator::none) {
      drawIndicator(cr, {{header.maxX() - 20, b.minY() + 9}, {10, 10}}, column.indicator, colors.label);
    }
    TerminalTableCell::fill(cr, {{header.maxX() - 0.5, b.minY()}, {1, b.size.height}}, colors.separator);
  }
  TerminalTableCell::fill(cr, {{b.minX(), b.maxY() - 1}, {b.size.width, 1}}, colors.separator);
}

void TerminalTableHeader::layout() {
  // The two lists are set separately and may differ in length, so the loop stops at the shorter
  // one.
  for (size_t i = 0; i < typeButtons_.size() && i < columns_.size(); ++i) {
    const platform::Rect header = headerRectOfColumn(static_cast<int64_t>(i));
    typeButtons_[i]->setFrame(
        {{header.minX() + 6, bounds().minY() + 30}, {std::max(0.0, header.size.width - 12), 22}});
  }
}

}  // namespace orvane
