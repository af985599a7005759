// The thin view the user drags to resize: column gutters, split dividers,
// the canvas's trailing edge and the sidebar's resize handle. It owns no
// geometry: its owner sets its frame and hands it callbacks, and it turns
// presses, drags, double clicks, its context menu and Escape into calls of
// them. Which callbacks are set decides what it offers: `onFit` makes a
// column gutter, `onDoubleClick` with a title one extra action. A split
// divider draws a line along its middle in the colour its owner gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/CanvasColumnFitMode.h"
#include "platform/appkit/View.h"

namespace orvane {

namespace platform {
class Menu;
}

class CanvasDividerView : public platform::View {
 public:
  // One entry of a context menu; a separator has no title, action or
  // submenu, a section header only a title.
  struct MenuItem {
    std::string title;
    std::function<void()> action;
    bool checked = false;
    // The shortcut shown beside the title: its key as menu data writes it
    // and its modifier flags (Event.h's).
    std::string keyEquivalent;
    std::vector<MenuItem> submenu;
    bool enabled = true;
    bool isHeader = false;
    std::string representedObject;
    uint32_t keyModifiers = 0;
    bool isSeparator() const { return !action && title.empty() && submenu.empty(); }
  };

  static constexpr uint16_t kEscapeKeyCode = 9;  // XKB code of Escape
  static constexpr const char* kAccessibilityLabel = "Resize terminal divider";

  using platform::View::View;
  ~CanvasDividerView() override;

  // Line orientation: a vertical divider moves along x.
  bool vertical = true;
  // Movement along the axis per drag step: rightward or downward is
  // positive. Its presence also enables hovering and the cursor rectangle.
  std::function<void(double)> onDrag;
  std::function<void()> onDragBegin;
  std::function<void()> onDragEnd;
  std::function<void()> onCancel;
  std::function<void()> onHoverBegin;
  std::function<void()> onHoverEnd;
  std::function<void(CanvasColumnFitMode)> onFit;
  bool fitsViewportOnly = false;
  std::function<void()> onDoubleClick;
  std::optional<std::string> doubleClickTitle;
  std::function<std::optional<std::vector<MenuItem>>()> menuProvider;
  // Called by the gutter menu's last item.
  std::function<void()> onFitAll;
  // The user's chord of an assignable action ("fitColumn"), which the
  // menu's items show beside their titles; none shows none.
  std::function<std::optional<std::string>(std::string_view action)> chords;
  std::string toolTip;
  std::string accessibilityLabel = kAccessibilityLabel;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::splitter, .label = accessibilityLabel, .horizontal = !vertical};
  }
  std::string toolTipAt(platform::Point) const override { return toolTip; }
  double cursorLeadingInset = 0;
  // The pointer's shape over the divider in place of its direction's
  // resize shape; a change shows under a resting pointer at once.
  void setCursor(std::optional<platform::Cursor> cursor);
  std::optional<platform::Cursor> cursor() const { return cursor_; }

  // The line along the divider's middle, kLineWidth thick and clear of the
  // panes' rounded corners by `lineInset` at both ends; none draws nothing.
  static constexpr double kLineWidth = 2;
  void setLine(std::optional<std::array<double, 4>> color, double inset);
  const std::optional<std::array<double, 4>>& lineColor() const { return lineColor_; }
  void draw(const platform::Rect& dirtyRect) override;

  // One drag step's movement between two window locations (y upward).
  static double movement(const platform::MouseEvent& event, bool vertical, platform::Point from, platform::Point to);

  bool isDragging() const { return previousPoint_.has_value(); }
  // The cursor, or the resize cursor of the divider's direction, over its
  // bounds less the leading inset; none without `onDrag`.
  std::vector<platform::CursorRect> cursorRects() const override;
  std::optional<std::vector<MenuItem>> menu() const;
  // Takes the shown menu down, as when what it acts on goes.
  void closeMenu();

  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  // Shows `menu()`; without one the press goes on up the chain.
  void rightMouseDown(const platform::MouseEvent& event) override;
  // The pointer over the divider: entering begins the hover only while
  // the divider drags, leaving always ends it.
  std::vector<platform::TrackingArea> trackingAreas() const override;
  void mouseEntered(const platform::MouseEvent& event) override;
  void mouseExited(const platform::MouseEvent& event) override;
  void viewDidMoveToWindow() override;

 private:
  // While a cancellable drag runs, every key-down of the application is
  // offered here first: Escape cancels the drag and is swallowed.
  void watchEscape();
  void stopWatchingEscape();
  bool handleKeyDown(const platform::KeyEvent& event);

  std::optional<platform::Point> previousPoint_;
  uint64_t escapeMonitor_ = 0;
  std::shared_ptr<platform::Menu> shownMenu_;
  std::optional<std::array<double, 4>> lineColor_;
  double lineInset_ = 0;
  std::optional<platform::Cursor> cursor_;
};

}  // namespace orvane
