// The workspaces view as the host of its canvases: which canvas is shown,
// the focus, the overview and the look of the window they are drawn in.
#include "OrvaneApp/canvas/NavigationRevealView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

using platform::View;

namespace {

// Each canvas receives a bundle of closures through which it reads and steers the view; hostCanvas
// builds the bundle and hands it over with rehost. The closures look up the selection, the
// overview and the window at the moment they are called, so a change of selection needs no new
// bundle. The queries about the window's look cast it to TerminalWindow and pass on its answer. In
// a plain window, or in none, they fall back to neutral values such as an opaque window without
// colours, and requests to move the window or focus its terminal do nothing.
CanvasColor canvasColor(const WindowRGB& c) { return {c.red, c.green, c.blue, 1}; }

}  // namespace

// The calls hold the view and the canvas unowned: the canvas holds the
// calls, and answers none of them once `holder`, the view, is gone.
void TerminalWorkspacesView::hostCanvas(WorkspaceCanvas& canvas) {
  CanvasHostCalls calls;
  calls.holder = weakSelf();
  // Identity decides: the selected workspace must hold this very canvas object, so with no
  // selection the answer is false.
  calls.isShown = [this, &canvas] {
    const auto workspace = selected();
    return workspace && workspace->canvas().get() == &canvas;
  };
  calls.shownCanvas = [this] { return selectedCanvas(); };
  // The workspace is switched before the overview goes. This dismissal restores no focus and names
  // no pane, so it runs without animation; as it does not discard, an arrangement still in the
  // draft is applied on the way.
  calls.select = [this, &canvas] {
    selectCanvas(canvas);
    if (overview_) dismissOverview(false, nullptr, false);
  };
  calls.focusedTerminal = [this] { return focusedTerminal(); };
  calls.focusedPane = [this] { return focusedPane(); };
  calls.focus = [this](View& view) { focus(view); };
  calls.focusTerminal = [this] { focusTerminal(); };
  calls.isRestoringFocus = [this] { return isRestoringFocus(); };
  calls.workspaceName = [this, &canvas]() -> std::optional<std::string> {
    for (size_t i = 0; i < workspaces_.size(); ++i) {
      if (workspaces_[i]->canvas().get() != &canvas) continue;
      // A lone workspace without a title has no name to show, while the second of two untitled
      // ones answers "Workspace 2". A title is enough to name a workspace that is alone.
      if (workspaces_.size() > 1 || workspaces_[i]->title) return displayName(i);
      return std::nullopt;
    }
    return std::nullopt;
  };
  calls.workspaceTitlebarHeight = [this] { return workspaceTitlebarHeight(); };
  calls.backingScaleFactor = [this] { return backingScaleFactor(); };
  calls.isWindowOpaque = [this] { return isWindowOpaque(); };
  calls.chrome = [this] { return chrome(); };
  calls.foregroundColor = [this] { return foregroundColor(); };
  calls.navigatorLineColor = [this] { return navigatorLineColor(); };
  calls.splitDividerColor = [this] { return splitDividerColor(); };
  calls.isOverviewOpen = [this] { return isOverviewOpen(); };
  calls.isLeavingOverview = [this] { return isLeavingOverview(); };
  calls.toggleOverview = [this] { toggleOverview(); };
  calls.dismissOverview = [this](bool discarding) { dismissOverview(false, nullptr, discarding); };
  calls.reloadOverview = [this] { reloadOverview(); };
  calls.layoutOverview = [this] { layoutOverview(); };
  calls.moveOrZoom = [this](const platform::MouseEvent& event) { moveOrZoom(event); };
  calls.navigationReveals = [this] { return navigationReveals(); };
  calls.placeSidebar = [this, &canvas](const CanvasSidebarPlacement& placement) { placeSidebar(canvas, placement); };
  calls.showSidebarPullOutline = [this](std::optional<double> width, double amount, bool animated) {
    showSidebarPullOutline(width, amount, animated);
  };
  calls.pullSidebar = [this](std::optional<bool> towardMinimal, double amount, double railWidth, bool animated) {
    sidebar_->showPull(towardMinimal, amount, railWidth, animated);
  };
  calls.controlsDidRefresh = [this] { controlsDidRefresh(); };
  calls.refreshActivityElsewhere = [this] { refreshActivityElsewhere(); };
  calls.scheduleStatusRefresh = [this] { scheduleStatusRefresh(); };
  calls.terminalSidebar = [this] { return sidebar_ ? sidebar_->terminalList() : nullptr; };
  canvas.rehost(std::move(calls));
}

// Null when nothing is selected, and also when the selected workspace's canvas is another kind of
// WorkspaceCanvas, so callers must check.
TerminalCanvasView* TerminalWorkspacesView::selectedCanvas() const {
  const auto workspace = selected();
  return workspace ? dynamic_cast<TerminalCanvasView*>(workspace->canvas().get()) : nullptr;
}

View* TerminalWorkspacesView::focusedTerminal() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr ? terminalWindow->focusedTerminal().get() : nullptr;
}

// The pane's own workspace is asked for the focus view, not the selected one, so the answer does
// not depend on which canvas is shown.
void TerminalWorkspacesView::focus(View& view) {
  if (window() == nullptr) return;
  const auto workspace = workspaceOf(view);
  window()->makeFirstResponder(workspace ? workspace->canvas()->focusView(view) : &view);
}

double TerminalWorkspacesView::workspaceTitlebarHeight() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow != nullptr ? terminalWindow->workspaceTitlebarHeight() : 0;
}

// Without a window, one point counts as one pixel.
double TerminalWorkspacesView::backingScaleFactor() const {
  return window() != nullptr ? window()->backingScaleFactor() : 1;
}

bool TerminalWorkspacesView::isWindowOpaque() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  return terminalWindow == nullptr || terminalWindow->isOpaque();
}

CanvasChrome TerminalWorkspacesView::chrome() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return {};
  // The colour starts as none and is filled in when the window has one. The window's opacity
  // travels apart from it: an opacity of 0.5 still comes with a colour whose alpha is 1.
  CanvasChrome chrome{terminalWindow->chromeOpacity, std::nullopt,
                      terminalWindow->appearance() == TerminalWindow::Appearance::dark};
  if (const auto color = terminalWindow->chromeColor(WindowChromeMaths::standard())) chrome.color = canvasColor(*color);
  return chrome;
}

std::optional<CanvasColor> TerminalWorkspacesView::foregroundColor() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return std::nullopt;
  return canvasColor(WindowSettings::components(terminalWindow->settings().foreground));
}

std::optional<CanvasColor> TerminalWorkspacesView::navigatorLineColor() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return std::nullopt;
  // None has two causes, no terminal window or one without a line colour, and the canvas cannot
  // tell them apart.
  const auto color = terminalWindow->lineColor(WindowChromeMaths::standard());
  return color ? std::optional(canvasColor(*color)) : std::nullopt;
}

std::optional<CanvasColor> TerminalWorkspacesView::splitDividerColor() const {
  const auto* terminalWindow = dynamic_cast<const TerminalWindow*>(window());
  if (terminalWindow == nullptr) return std::nullopt;
  return canvasColor(terminalWindow->settings().dividerColor());
}

void TerminalWorkspacesView::moveOrZoom(const platform::MouseEvent& event) {
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->moveOrZoom(event);
}

// The pointers are borrowed: the view keeps ownership of both strips, and the shown canvas places
// them.
std::vector<NavigationRevealView*> TerminalWorkspacesView::navigationReveals() const {
  return {topReveal_.get(), bottomReveal_.get()};
}

void TerminalWorkspacesView::focusTerminal() {
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(window())) terminalWindow->focusTerminal();
}

// An overview that is animating closed has already left overview_, so it is not rebuilt during its
// animation.
void TerminalWorkspacesView::reloadOverview() {
  if (overview_) overview_->reload();
}

}  // namespace orvane
