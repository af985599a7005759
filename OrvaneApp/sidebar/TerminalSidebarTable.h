// The table inside the terminal list: one column of rows of varying
// height, each a row view (the card segment it draws) holding one cell.
// Workspace headers are group rows and float: the header of the workspace
// scrolled under the top stays pinned there. Beyond laying rows out, the
// table keeps the row under the pointer and the hover state of its row
// views in step with the pointer (floating headers included), tells the
// empty space around a row's card from the card, and marks the row whose
// context menu is open. Rows are made for every row of the list: the
// sidebar shows tens of rows, not thousands. Inserted and removed rows
// fade and slide while the rows below them move to their new places; a
// removed row stays drawn, outside the rows, until it has faded out.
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
#include "platform/corevideo/AnimationFrames.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

class TerminalSidebarView;

class TerminalSidebarTable : public platform::View {
 public:
  static constexpr double intercellSpacing = 2;  // vertical, between rows
  static constexpr double animationDuration = 0.25;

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
  // Whether rows still move, fade or leave.
  bool isAnimating() const { return motion_->isAnimating(); }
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
  // Where rows show, in table coordinates, while the pinned heading lies
  // over them: outside it, none of them shows through the heading's
  // translucent card. None shows them whole.
  void setRowsMask(std::optional<platform::Rect> rows);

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
  // Draws nothing itself: begins the motion of the last change from the
  // frame that first shows it, and asks for frames while anything moves.
  void draw(const platform::Rect& dirtyRect) override;
  // Puts the moving rows where their motion has them now, and drops the
  // removed rows that have faded out; each frame does.
  void presentMotion();

 private:
  struct Row {
    double height = 0;
    bool group = false;
    std::shared_ptr<platform::View> rowView;
    std::shared_ptr<platform::View> cell;
    // The offset from its place and the opacity, while they animate.
    std::shared_ptr<platform::Layer> motion;
  };
  struct Departing {
    Row row;
    platform::Rect rect;
  };
  struct Restart {
    std::shared_ptr<platform::Layer> layer;
    platform::KeyframeAnimation animation;
    std::string key;
    double at = 0;  // media time of the change
  };
  Row makeRow(int row);
  // Row views stand among the subviews in row order, which is the order a
  // screen reader reads them in; only a header pinned over the rows
  // scrolling beneath it stands last, to be drawn above them.
  void addRowView(int row, const std::shared_ptr<platform::View>& view);
  void dropRow(Row& row);
  void stackRows();
  void placeRows();
  // Where each row view is shown now, its top by view.
  std::map<const platform::View*, double> presentedTops() const;
  void animate(const std::shared_ptr<platform::Layer>& layer, const std::string& keyPath, double from, double to);
  // The rows that kept their view move from where they were shown.
  void moveFrom(const std::map<const platform::View*, double>& before);
  platform::Layer& motionOf(Row& row);
  double offsetOf(const Row& row) const;
  platform::Rect presentedRect(int row) const;
  void updateFloating();
  void maskRows();
  void applyRowState();

  std::vector<Row> rows_;
  std::vector<double> tops_;
  std::map<const platform::View*, std::string> identifiers_;
  std::map<std::string, std::vector<std::shared_ptr<platform::View>>> reusable_;
  platform::Rect visible_;
  int floating_ = -1;
  std::weak_ptr<platform::View> raised_;
  std::optional<platform::Rect> rowsMask_;
  int selectedRow_ = -1;
  std::optional<int> contextMenuRow_;
  int hoveredRow_ = -1;
  // Holds every row's motion layer: animating while any of them is.
  std::shared_ptr<platform::Layer> motion_ = std::make_shared<platform::Layer>();
  std::vector<Departing> departing_;
  // Animations begun by a change, begun again at the first frame drawn
  // after it, so that no part of them passes before it is shown.
  std::vector<Restart> restart_;
  // The height kept while rows below a removed one move up into it.
  double extent_ = 0;
  platform::AnimationFrames frames_{*this, [this] { return isAnimating(); }};
  std::optional<platform::TrackingArea> hover_;
};

}  // namespace orvane
