// What a canvas asks of the workspaces view that shows it, as calls the
// view sets. Kept apart from the canvas so that the workspaces' headers
// do not take in the canvas's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/NavigationMaterialView.h"
#include "platform/appkit/View.h"

namespace orvane {

class NavigationRevealView;
class TerminalCanvasView;
class TerminalSidebarView;

// Where the shown canvas puts the container's jobs sidebar and its resize
// handle, in the canvas's coordinates.
struct CanvasSidebarPlacement {
  platform::Rect frame;
  bool visible = true;
  bool minimal = false;
  platform::Rect handle;
  std::string handleToolTip;
  std::string handleLabel;
  // The handle's pointer shape (none: its resize shape) and how much of
  // its leading side shows none.
  std::optional<platform::Cursor> handleCursor;
  double handleCursorInset = 0;
  // Where the panes' cards start and end, in the frame's coordinates: the
  // sidebar's first card and its content's lowest point line up with them.
  std::optional<double> firstCardTop;
  std::optional<double> terminalBottom;
};

// What a canvas asks of the view that shows it. The workspaces view sets
// every call as it takes the canvas; while `holder` (that view) lives they
// are all set, and a canvas whose holder has gone, or that never had one,
// answers as a canvas shown nowhere.
struct CanvasHostCalls {
  std::weak_ptr<const void> holder;
  // The canvas's workspace is the selected one.
  std::function<bool()> isShown;
  // The canvas of the selected workspace, if any.
  std::function<TerminalCanvasView*()> shownCanvas;
  // Makes the canvas's workspace the selected one and closes the overview.
  std::function<void()> select;
  std::function<platform::View*()> focusedTerminal;
  std::function<platform::View*()> focusedPane;
  // Makes the pane's focus view, or any other view, first responder.
  std::function<void(platform::View&)> focus;
  // Gives the keyboard focus back to a terminal of the window.
  std::function<void()> focusTerminal;
  // The workspace or its window is putting focus back.
  std::function<bool()> isRestoringFocus;
  // The workspace's name, only where the window tells workspaces apart.
  std::function<std::optional<std::string>()> workspaceName;
  std::function<double()> workspaceTitlebarHeight;
  std::function<double()> backingScaleFactor;
  // A translucent window lets the canvas paint its chrome around panes.
  std::function<bool()> isWindowOpaque;
  std::function<CanvasChrome()> chrome;
  // The window's text colour, when it is a pane window.
  std::function<std::optional<CanvasColor>()> foregroundColor;
  // The colour of the navigator's lines, when the pane window sets one.
  std::function<std::optional<CanvasColor>()> navigatorLineColor;
  // The colour of the line between stacked panes, when it is a pane window.
  std::function<std::optional<CanvasColor>()> splitDividerColor;
  std::function<bool()> isOverviewOpen;
  std::function<bool()> isLeavingOverview;
  std::function<void()> toggleOverview;
  // Closes the overview; `discarding` throws away its arrangement.
  std::function<void(bool discarding)> dismissOverview;
  std::function<void()> reloadOverview;
  // Fits an open overview to the shown canvas after its layout.
  std::function<void()> layoutOverview;
  // Moves or zooms the window as its title bar would.
  std::function<void(const platform::MouseEvent&)> moveOrZoom;
  // The view's navigation reveal strips, which the shown canvas places.
  std::function<std::vector<NavigationRevealView*>()> navigationReveals;
  std::function<void(const CanvasSidebarPlacement&)> placeSidebar;
  // The outline of the sidebar's edge pulled towards the other style; no
  // width hides it.
  std::function<void(std::optional<double> width, double amount, bool animated)> showSidebarPullOutline;
  // The sidebar's own look of the pull: towards the minimal style (true)
  // or the full one; no style ends it.
  std::function<void(std::optional<bool> towardMinimal, double amount, double railWidth, bool animated)> pullSidebar;
  // Told at every controls refresh of the shown canvas.
  std::function<void()> controlsDidRefresh;
  std::function<void()> refreshActivityElsewhere;
  // A pane's status changed: the view's coalesced refresh.
  std::function<void()> scheduleStatusRefresh;
  // The window's list of terminals, where a pane dragged from the
  // navigator may be dropped.
  std::function<TerminalSidebarView*()> terminalSidebar;
};

}  // namespace orvane
