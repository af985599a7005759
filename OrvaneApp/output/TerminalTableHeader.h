// The column names above the table viewer's grid. In the preview mode it
// is 60 points high and shows each column's type menu under its name; in
// the table mode it is 28 points high, shows the sort indicator, and a
// click on a name asks for a sort. It follows the grid's sideways scroll.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalTableHeader : public platform::View {
 public:
  static constexpr double kPreviewHeight = 60;
  static constexpr double kTableHeight = 28;

  enum class Indicator { none, up, down };
  enum class SortDirection { none, ascending, descending };
  struct Column {
    std::string title;
    double width = 0;
    Indicator indicator = Indicator::none;
    std::string accessibilityLabel;
    SortDirection accessibilitySortDirection = SortDirection::none;
  };

  bool isFlipped() const override { return true; }

  const std::vector<Column>& columns() const { return columns_; }
  std::vector<Column>& columns() { return columns_; }
  void setColumns(std::vector<Column> columns);
  // The grid's horizontal scroll position.
  void setScrollX(double x);
  // A column's rectangle in the header's bounds.
  platform::Rect headerRectOfColumn(int64_t column) const;
  int64_t columnAtX(double x) const;

  const std::vector<std::shared_ptr<platform::PopUpButton>>& typeButtons() const { return typeButtons_; }
  void setTypeButtons(std::vector<std::shared_ptr<platform::PopUpButton>> buttons);

  static constexpr double kMinimumColumnWidth = 140;
  static constexpr double kMaximumColumnWidth = 5000;

  // A click on a column's name.
  std::function<void(int64_t column)> didClick;
  // A drag at a column's right edge changed its width.
  std::function<void(int64_t column)> columnResized;
  bool dark = false;

  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void draw(const platform::Rect& dirtyRect) override;
  void layout() override;
  // One button per column, as AppKit's header cells are, named as its
  // label (with its sort) and pressed as it is clicked.
  std::vector<platform::AccessibilityElement> accessibilityElements() const override;

 private:
  std::vector<Column> columns_;
  double scrollX_ = 0;
  int64_t resizing_ = -1;
  std::vector<std::shared_ptr<platform::PopUpButton>> typeButtons_;
};

}  // namespace orvane
