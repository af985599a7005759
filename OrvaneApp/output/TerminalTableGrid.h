// The table viewer's grid of cells. The user selects a rectangle of cells,
// never rows: click, Shift-click and drag with the pointer, the arrow keys
// (Shift extends), or Select All; copying hands the rectangle to the
// controller. Only the visible cells exist as views; they are made and
// reused as the grid scrolls, and the data source fills them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/output/TableSelection.h"
#include "OrvaneApp/output/TerminalTableCell.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalTableGrid : public platform::View {
 public:
  static constexpr double kRowHeight = 27;
  enum class Action { copy, selectAll, other };

  explicit TerminalTableGrid(platform::Rect frame = {});
  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }

  // Set by the controller.
  std::function<void()> copyCells;
  std::function<void()> selectionChanged;
  // Fills a cell made or reused for a row and column.
  std::function<void(TerminalTableCell&, int64_t row, int64_t column)> configureCell;
  // The visible area moved (the header follows it sideways).
  std::function<void()> scrolled;

  const std::optional<TableSelection>& rectangle() const { return rectangle_; }
  void setRectangle(std::optional<TableSelection> rectangle);
  bool interactive() const { return interactive_; }
  void setInteractive(bool interactive) { interactive_ = interactive; }

  int64_t numberOfRows() const { return rowCount_; }
  int64_t numberOfColumns() const { return static_cast<int64_t>(widths_.size()); }
  void setColumnWidths(std::vector<double> widths);
  const std::vector<double>& columnWidths() const { return widths_; }
  void setNumberOfRows(int64_t rows);
  // Drops every cell view and makes the visible ones again.
  void reloadData();

  // In the grid's own (scrolled) coordinates; -1 off the cells.
  int64_t rowAtPoint(platform::Point point) const;
  int64_t columnAtPoint(platform::Point point) const;
  double columnMinX(int64_t column) const;
  platform::Size contentSize() const;
  void scrollToPoint(platform::Point origin);
  void scrollRowToVisible(int64_t row);
  void scrollColumnToVisible(int64_t column);
  // Scrolls towards the pointer when it lies outside the visible area.
  bool autoscroll(const platform::MouseEvent& event);
  // The cell view that exists at a place, or null; none is made for this.
  TerminalTableCell* existingCell(int64_t row, int64_t column) const;

  void refreshSelection();
  void choose(platform::Point point, bool extend);

  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void keyDown(const platform::KeyEvent& event) override;
  void scrollWheel(const platform::ScrollEvent& event) override;
  void resizeSubviewsWithOldSize(platform::Size oldSize) override;
  // The rows' alternating backgrounds.
  void draw(const platform::Rect& dirtyRect) override;

  // The Edit menu's Copy and Select All.
  void copy();
  void selectAll();
  bool validateUserInterfaceItem(Action action) const;

  std::string accessibilityLabel;
  std::string accessibilityHelp;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::table, .label = accessibilityLabel, .help = accessibilityHelp};
  }
  // Posted each time the marks are refreshed.
  int selectedCellsChangedNotifications() const { return notifications_; }
  bool dark = false;

 private:
  void tile();
  platform::Point pointIn(const platform::MouseEvent& event) const;

  std::optional<TableSelection> rectangle_;
  bool interactive_ = false;
  int64_t rowCount_ = 0;
  std::vector<double> widths_;
  std::map<std::pair<int64_t, int64_t>, std::shared_ptr<TerminalTableCell>> cells_;
  std::vector<std::shared_ptr<TerminalTableCell>> reusable_;
  int notifications_ = 0;
};

}  // namespace orvane
