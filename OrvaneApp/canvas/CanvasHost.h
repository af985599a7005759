// What a canvas needs of the window and workspace container that shows
// it; the container implements it. Kept apart from the canvas so that the
// container's header does not take in the canvas's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/NavigationMaterialView.h"
#include "platform/appkit/View.h"

namespace orvane {

class NavigationRevealView;
class TerminalCanvasView;

// Where the shown canvas puts the container's jobs sidebar and its resize
// handle, in the canvas's coordinates.
struct CanvasSidebarPlacement {
  platform::Rect frame;
  bool visible = true;
  bool minimal = false;
  platform::Rect handle;
  std::string handleToolTip;
  std::string handleLabel;
  // Where the panes' cards start and end, in the frame's coordinates: the
  // sidebar's first card and its content's lowest point line up with them.
  std::optional<double> firstCardTop;
  std::optional<double> terminalBottom;
};

class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  virtual bool isSelected(const TerminalCanvasView& canvas) const = 0;
  // The canvas of the selected workspace, if any.
  virtual TerminalCanvasView* selectedCanvas() const = 0;
  // Makes the canvas's workspace the selected one and closes the overview.
  virtual void select(TerminalCanvasView& canvas) = 0;
  virtual platform::View* focusedTerminal() const = 0;
  virtual platform::View* focusedPane() const = 0;
  // Makes the view the window's first responder.
  virtual void focus(platform::View& view) = 0;
  virtual double workspaceTitlebarHeight() const = 0;
  virtual bool isOverviewOpen() const = 0;
  virtual bool isLeavingOverview() const = 0;
  virtual double backingScaleFactor() const = 0;
  // A translucent window lets the canvas paint its chrome around panes.
  virtual bool isWindowOpaque() const = 0;
  virtual CanvasChrome chrome() const = 0;
  // The window's text colour, when it is a pane window.
  virtual std::optional<CanvasColor> foregroundColor() const = 0;
  // The colour of the navigator's lines, when it is a pane window that
  // sets one.
  virtual std::optional<CanvasColor> navigatorLineColor() const = 0;
  // The colour of the line between stacked panes, when it is a pane window.
  virtual std::optional<CanvasColor> splitDividerColor() const = 0;
  virtual void toggleOverview() = 0;
  // Closes the overview; `discarding` throws away its arrangement.
  virtual void dismissOverview(bool /*discarding*/) = 0;
  // Moves or zooms the window as its title bar would; false when the
  // window cannot.
  virtual bool moveOrZoom(const platform::MouseEvent&) = 0;
  // The container's navigation reveal strips, which the shown canvas
  // places.
  virtual std::vector<NavigationRevealView*> navigationReveals() const = 0;
  virtual void placeSidebar(const TerminalCanvasView& /*canvas*/, const CanvasSidebarPlacement& /*placement*/) = 0;
  // The outline of the sidebar's edge pulled towards the other style; no
  // width hides it.
  virtual void showSidebarPullOutline(std::optional<double> /*width*/, double /*amount*/, bool /*animated*/) = 0;
  // Gives the keyboard focus back to a terminal of the window.
  virtual void focusTerminal() = 0;
  // Told at every controls refresh of the shown canvas.
  virtual void controlsDidRefresh() = 0;
  virtual void refreshActivityElsewhere() = 0;
  virtual void reloadOverview() = 0;
};

}  // namespace orvane
