// The table inside the terminal list: one column of rows of varying
// height, each a row view (the card segment it draws) holding one cell.
// Workspace headers are group rows and float: the header of the workspace
// scrolled under the top stays pinned there. Beyond laying rows out, the
// table keeps the row under the pointer and the hover state of its row
// views in step with the pointer (floating headers included), tells the
// empty space around a row's card from the card, and marks the row whose
// context menu is open. Rows are made for every row of the list: the
// sidebar shows tens of rows, not thousands.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/TrackingArea.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalSidebarView;

class TerminalSidebarTable : public platform::View {
 public:
  static constexpr double intercellSpacing = 2;  // vertical, between rows

  // How inserted and removed rows animate: AppKit's option values.
  enum Animation : unsigned { none = 0, fade = 1, slideUp = 16, slideDown = 32 };

  // What the table asks of the list that fills it.
  class DataSource {
   public:
    virtual ~DataSource() = default;
    virtual int numberOfRows() const = 0;
    virtual double heightOfRow(int row) const = 0;
    virtual bool isGroupRow(int row) const = 0;
    virtual std::shared_ptr<platform::View> rowViewForRow(int row) = 0;
    virtual std::shared_ptr<platform::View> cellViewForRow(int row) = 0;
  };

  TerminalSidebarTable();
  bool isFlipped() const override { return true; }
  std::string_view accessibilityLabel() const { return "Terminals grouped by workspace"; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::table, .label = std::string(accessibilityLabel())};
  }

  DataSource* dataSource = nullptr;  // the list, which outlives its table
  std::weak_ptr<TerminalSidebarView> sidebar;

  // Rows.
  int numberOfRows() const { return int(rows_.size()); }
  void reloadData();
  void reloadRows(const std::set<int>& rows);
  void noteHeightOfRowsChanged(const std::set<int>& rows);
  void removeRows(const std::set<int>& rows, unsigned animation);
  void insertRows(const std::set<int>& rows, unsigned animation);
  unsigned lastAnimation() const { return lastAnimation_; }
  platform::Rect rectOfRow(int row) const;
  // The row whose rectangle holds the point, -1 outside every row.
  int rowAt(platform::Point point) const;
  std::vector<int> rowsInRect(platform::Rect rect) const;
  // Existing views only; none out of range.
  std::shared_ptr<platform::View> rowView(int row) const;
  std::shared_ptr<platform::View> cellView(int row) const;
  // A cell put aside by a reload, for the list to configure again.
  std::shared_ptr<platform::View> makeView(const std::string& identifier);
  void setIdentifier(const platform::View& cell, std::string identifier);
  int rowForView(const platform::View* view) const;

  // The visible part, in table coordinates; the list's clip sets it.
  platform::Rect visibleRect() const { return visible_; }
  void setVisibleRect(platform::Rect rect);
  // The group row pinned at the top of the visible part, if any.
  bool isFloating(int row) const { return floating_ == row && row >= 0; }

  // Selection, mirrored from pane focus.
  int selectedRow() const { return selectedRow_; }
  void selectRow(int row);
  void deselectAll() { selectRow(-1); }
  int clickedRow = -1;

  // Pointer state.
  int pointerRow = -1;
  std::optional<int> contextMenuRow() const { return contextMenuRow_; }
  void setContextMenuRow(std::optional<int> row);
  int hoveredRow() const { return hoveredRow_; }
  void setHoveredRow(int row);
  void updateHover();
  int rowUnderPointer(platform::Point point) const;
  // Whether a location in the window, at a row, falls outside its card.
  bool isBlankSpace(int row, platform::Point locationInWindow) const;
  // Hover tracking after motion, entry or scrolling: the pointer's
  // location in the window, none when the event is not this window's.
  void trackHover(std::optional<platform::Point> locationInWindow);
  void mouseExited(const platform::MouseEvent& event) override;
  void mouseMoved(const platform::MouseEvent& event) override;
  void mouseEntered(const platform::MouseEvent& event) override;
  void scrollWheel(const platform::ScrollEvent& event) override;
  void mouseDown(const platform::MouseEvent& event) override;
  void rightMouseDown(const platform::MouseEvent& event) override;
  bool mouseDownCanMoveWindow() const { return false; }

  // The one hover area, made with the table and replaced whenever the
  // areas are updated; the window tracks it.
  void updateTrackingAreas();
  const std::optional<platform::TrackingArea>& hoverTrackingArea() const { return hover_; }
  std::vector<platform::TrackingArea> trackingAreas() const override;

  void layout() override;

 private:
  struct Row {
    double height = 0;
    bool group = false;
    std::shared_ptr<platform::View> rowView;
    std::shared_ptr<platform::View> cell;
  };
  Row makeRow(int row);
  void dropRow(Row& row);
  void placeRows();
  void updateFloating();
  void applyRowState();

  std::vector<Row> rows_;
  std::vector<double> tops_;
  std::map<const platform::View*, std::string> identifiers_;
  std::map<std::string, std::vector<std::shared_ptr<platform::View>>> reusable_;
  platform::Rect visible_;
  int floating_ = -1;
  int selectedRow_ = -1;
  std::optional<int> contextMenuRow_;
  int hoveredRow_ = -1;
  unsigned lastAnimation_ = 0;
  std::optional<platform::TrackingArea> hover_;
};

}  // namespace orvane
