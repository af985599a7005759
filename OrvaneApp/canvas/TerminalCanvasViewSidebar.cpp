// The canvas's side of the jobs sidebar chrome: hiding, showing, styling
// and resetting the sidebar, and the small menus that offer it. The
// sidebar view and its handle belong to the window's container.
#include <functional>
#include <utility>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "platform/appkit/Menu.h"

namespace orvane {

using Style = CanvasSidebarSettings::Style;

namespace {

// A menu action on the canvas; it does nothing once the canvas is gone.
template <typename Action>
std::function<void()> onCanvas(const std::weak_ptr<platform::View>& weak, Action action) {
  // The menu item holds only a weak reference, so an open menu does not keep a closed canvas
  // alive. The lock then keeps the canvas in place while the action runs. The static cast is valid
  // because callers pass the canvas's own weak_from_this().
  return [weak, action] {
    if (auto self = std::static_pointer_cast<TerminalCanvasView>(weak.lock())) action(*self);
  };
}

}  // namespace

// Every change made in this file to the sidebar's settings goes through here. The change runs on a
// copy, so jobsSidebarSettings_ is untouched until the result is delivered. With a listener set,
// the canvas keeps its old values until the listener hands new ones back, so code after this call
// must not assume that the change has taken effect.
void TerminalCanvasView::changeSidebarSettings(const std::function<void(CanvasSidebarSettings&)>& change) {
  CanvasSidebarSettings copy = jobsSidebarSettings_;
  change(copy);
  // Clamping after the change lets callers pass any width: 5000 becomes 1200 and 90 becomes 180.
  copy.width = CanvasSidebarSettings::clamp(copy.width);
  if (onSidebarSettingsChange) {
    onSidebarSettingsChange(copy);
  } else {
    setJobsSidebarSettings(copy);
  }
}

// Without a width the stored one stays, so the sidebar comes back as wide as it was. Hiding hands
// the keyboard to the terminal, even if the sidebar was hidden already; showing leaves the focus
// alone.
void TerminalCanvasView::setJobsSidebarDismissed(bool dismissed, std::optional<int> width) {
  changeSidebarSettings([&](CanvasSidebarSettings& s) {
    s.isVisible = !dismissed;
    if (width) s.width = *width;
  });
  if (!dismissed) return;
  if (const CanvasHostCalls* host = hostCalls()) host->focusTerminal();
}

void TerminalCanvasView::resetSidebarWidth() {
  changeSidebarSettings([](CanvasSidebarSettings& s) { s.width = CanvasSidebarSettings::kDefaultWidth; });
  layout();
}

namespace {

// The drag code has its own style type, and these two functions translate both ways. Whatever is
// not full becomes minimal.
SidebarStyle edgeStyle(Style style) { return style == Style::full ? SidebarStyle::full : SidebarStyle::minimal; }
Style canvasStyle(SidebarStyle style) { return style == SidebarStyle::full ? Style::full : Style::minimal; }


// The live binding of showing and hiding the sidebar, else the one given.
std::string sidebarChord(const CanvasSettings& settings) {
  if (!settings.shortcut) return settings.sidebarShortcut;
  return settings.shortcut("sidebar").value_or(settings.sidebarShortcut);
}

}  // namespace

// Clears what an earlier drag may have left. The new drag state is made by the first
// resizeSidebar, so a press without movement changes no settings.
void TerminalCanvasView::beginSidebarResize() {
  sidebarDrag_.reset();
  setSidebarPull(std::nullopt, false);
}

void TerminalCanvasView::resizeSidebar(double by) {
  const CanvasMetrics m = metrics();
  const CanvasSidebarSettings& s = jobsSidebarSettings_;
  if (!sidebarDrag_) {
    // The drag remembers the settings it began with and starts from the width on screen, which is
    // 0 for a hidden sidebar.
    sidebarDrag_.emplace(SidebarEdgeSettings{s.isVisible, s.width, edgeStyle(s.style)},
                         s.isVisible ? m.shownSidebarWidth() : 0);
  }
  const SidebarEdgeDrag::Step step = sidebarDrag_->step(by, m.railWidth(), m.maximumSidebarWidth());
  // Visible steps are delivered on every move. A hidden step counts only while the settings still
  // say visible, so dragging on past the edge does not deliver it or move the focus again.
  if (step.visible) {
    deliverSidebarStep(step);
  } else if (jobsSidebarSettings_.isVisible) {
    deliverSidebarStep(step);
    if (const CanvasHostCalls* host = hostCalls()) host->focusTerminal();
  }
  // The pull comes after the delivered step because its outline may use the stored width, which
  // that step can have changed.
  setSidebarPull(step.pull, false);
  layout();
}

// Without a pull the last step has already been delivered, and only the drag state is dropped.
// With one, release decides: no step means the outline springs back with animation and the
// settings stay, while a step is delivered as the new state. A pull of 0.75 springs back; a pull
// of 1 switches the style.
void TerminalCanvasView::endSidebarResize() {
  if (sidebarPull_) {
    const std::optional<SidebarEdgeDrag::Step> step =
        sidebarDrag_ ? sidebarDrag_->release(sidebarPull_) : std::nullopt;
    if (!step) {
      setSidebarPull(std::nullopt, true);
    } else {
      setSidebarPull(std::nullopt, false);
      deliverSidebarStep(*step);
      layout();
    }
  }
  sidebarDrag_.reset();
}

void TerminalCanvasView::deliverSidebarStep(const SidebarEdgeDrag::Step& step) {
  changeSidebarSettings([&](CanvasSidebarSettings& settings) {
    settings.isVisible = step.visible;
    // A step without a width keeps the stored one.
    if (step.width) settings.width = *step.width;
    settings.style = canvasStyle(step.style);
  });
}

// The pull is stored even without a host, since endSidebarResize reads it. An empty pull tells the
// host to clear the outline, with no width and amount 0.
void TerminalCanvasView::setSidebarPull(const std::optional<SidebarEdgeDrag::Pull>& pull, bool animated) {
  sidebarPull_ = pull;
  const CanvasHostCalls* host = hostCalls();
  if (!host) return;
  std::optional<double> width;
  if (pull) {
    // The outline shows the width the sidebar would take on release: the rail's for minimal, else
    // the stored one.
    width = pull->toward == SidebarStyle::minimal ? metrics().railWidth() : double(jobsSidebarSettings_.width);
  }
  host->showSidebarPullOutline(width, pull ? pull->amount : 0, animated);
  // This call is optional for a host, so it is tested before use.
  if (host->pullSidebar) {
    host->pullSidebar(pull ? std::optional(pull->toward == SidebarStyle::minimal) : std::nullopt,
                      pull ? pull->amount : 0, metrics().railWidth(), animated);
  }
}

// A minimal sidebar has no width to fit and is left alone. A full one returns to the default
// width, and a hidden one appears with its stored width and style.
void TerminalCanvasView::fitSidebar() {
  const CanvasSidebarSettings& s = jobsSidebarSettings_;
  if (s.isVisible && s.style == Style::minimal) return;
  if (s.isVisible) {
    resetSidebarWidth();
    return;
  }
  changeSidebarSettings([](CanvasSidebarSettings& s) { s.isVisible = true; });
  layout();
}

void TerminalCanvasView::setSidebarStyle(Style style) {
  changeSidebarSettings([style](CanvasSidebarSettings& s) { s.style = style; });
  layout();
}

// An unknown name, such as "wide", changes nothing.
void TerminalCanvasView::chooseSidebarStyle(const std::string& name) {
  if (name == "full") setSidebarStyle(Style::full);
  if (name == "minimal") setSidebarStyle(Style::minimal);
}

void TerminalCanvasView::hideSidebar() { setJobsSidebarDismissed(true); }

void TerminalCanvasView::showSidebar() {
  changeSidebarSettings([](CanvasSidebarSettings& s) { s.isVisible = true; });
}

TerminalCanvasView::MenuItems TerminalCanvasView::sidebarEdgeMenu() {
  const std::weak_ptr<View> weak = weak_from_this();
  // Capturing weak by reference is enough here, because this lambda runs only inside the function;
  // onCanvas copies the pointer into the action it returns. The name must be a literal, as the
  // action keeps just the pointer.
  const auto style = [&weak](const char* name) {
    return onCanvas(weak, [name](TerminalCanvasView& canvas) { canvas.chooseSidebarStyle(name); });
  };
  const std::string shortcut = sidebarChord(*settings_);
  const auto chorded = [&shortcut](CanvasDividerView::MenuItem item) {
    ContextMenu::showChord(item, shortcut);
    return item;
  };
  if (!jobsSidebarSettings_.isVisible) {
    return {chorded({"Show Sidebar", onCanvas(weak, std::mem_fn(&TerminalCanvasView::showSidebar))})};
  }
  const bool full = jobsSidebarSettings_.style == Style::full;
  return {
      {"Full Sidebar", style("full"), full},
      {"Minimal Sidebar", style("minimal"), !full},
      {"", nullptr},
      chorded({"Hide Sidebar", onCanvas(weak, std::mem_fn(&TerminalCanvasView::hideSidebar))}),
  };
}

// No value means that neither menu was asked for. The list can also be empty, when the navigation
// menu is wanted but workspaceMenu is unset, so callers check for both.
std::optional<TerminalCanvasView::MenuItems> TerminalCanvasView::hiddenChromeMenu(bool navigation, bool sidebar) {
  MenuItems items;
  if (navigation) {
    if (workspaceMenu) items = workspaceMenu();
  } else if (!sidebar) {
    return std::nullopt;
  }
  if (sidebar) {
    CanvasDividerView::MenuItem show{"Show Sidebar", onCanvas(weak_from_this(), std::mem_fn(&TerminalCanvasView::showSidebar))};
    ContextMenu::showChord(show, sidebarChord(*settings_));
    items.push_back(std::move(show));
  }
  return items;
}

void TerminalCanvasView::placeJobsSidebar() {
  const CanvasHostCalls* host = hostCalls();
  if (!host) return;
  const CanvasMetrics m = metrics();
  const CanvasSidebarSettings& s = jobsSidebarSettings_;
  const double width = s.isVisible ? m.shownSidebarWidth() : 0;
  const double height = bounds().size.height;
  CanvasSidebarPlacement placement;
  placement.frame = platform::makeRect(0, 0, width, height);
  placement.visible = s.isVisible;
  placement.minimal = s.style == Style::minimal;
  if (s.isVisible) {
    const platform::Rect region = m.overviewRegion();
    const auto [top, bottom] = m.frameInsets();
    placement.firstCardTop = region.minY() + top;
    placement.terminalBottom = region.maxY() - bottom;
    // The handle straddles the sidebar's edge: at width 300 it covers x 297 to 303.
    placement.handle = platform::makeRect(width - 3, 0, 6, height);
    placement.handleToolTip = placement.minimal ? "Drag: full sidebar" : "Double-click: default width";
    placement.handleLabel = "Resize sidebar";
  } else {
    const platform::Rect region = m.overviewRegion();
    const auto [top, bottom] = m.frameInsets();
    // With no sidebar to grab, the handle is a strip at the left of the overview region, at least
    // kSidebarRevealWidth wide. Its height stops at 0 when the insets exceed a very low window.
    placement.handle = platform::makeRect(region.minX(), region.minY() + top,
                                          std::max(m.leadingGap(), kSidebarRevealWidth),
                                          std::max(0.0, region.size.height - top - bottom));
    placement.handleToolTip = "Drag or double-click: show sidebar";
    placement.handleLabel = "Show sidebar";
    // The window's very edge keeps the desktop's own resize shape.
    placement.handleCursor = platform::Cursor::resizeRight;
    placement.handleCursorInset = kSidebarRevealCursorInset;
  }
  host->placeSidebar(placement);
}

std::optional<TerminalCanvasView::MenuItems> TerminalCanvasView::menu(const platform::MouseEvent& event) {
  const platform::Point q = convertPointFrom(event.locationInWindow, nullptr);
  const CanvasMetrics m = metrics();
  const platform::Rect region = m.overviewRegion();
  // Where a hidden sidebar's edge is: left of the terminal area.
  const platform::Rect strip = platform::makeRect(region.minX(), region.minY(),
                                                  m.terminalArea().minX() - region.minX(), region.size.height);
  // The bands above and below the panes, while the navigation bar is
  // hidden, offer its workspace menu to bring it back.
  const bool overDocument = scrollView_->frame().contains(q) ||
                            (!pinnedDocument_->isHidden() && pinnedDocument_->frame().contains(q));
  // The bands are tested first, so a point in one of them gets the workspace menu and not the
  // sidebar's.
  if (!navigationSettings_.isVisible && overDocument) {
    const auto [top, bottom] = m.frameInsets();
    const platform::Rect area = m.terminalArea();
    if (q.y < area.minY() + top || q.y >= area.maxY() - bottom) return hiddenChromeMenu(true, false);
  }
  return hiddenChromeMenu(false, !jobsSidebarSettings_.isVisible && strip.contains(q));
}

// A right click no view beneath took: on chrome with a menu it opens
// there, elsewhere it goes on up to the window's content.
void TerminalCanvasView::rightMouseDown(const platform::MouseEvent& event) {
  const std::optional<MenuItems> items = menu(event);
  if (!items || items->empty()) {
    View::rightMouseDown(event);
    return;
  }
  // The menu is kept so that viewDidMoveToWindow can close it when the canvas leaves its window.
  shownMenu_ = ContextMenu::popUp(*items, *this, convertPointFrom(event.locationInWindow, nullptr));
}

void TerminalCanvasView::viewDidMoveToWindow() {
  // A closed workspace's menu would hold the keys with nothing to act on.
  if (window() == nullptr && shownMenu_) std::exchange(shownMenu_, nullptr)->close();
}

}  // namespace orvane
