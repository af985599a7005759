// The canvas's commands of the main menu and the shortcut table: the
// overview, panning by dragging and by swiping, moving and pinning the
// focused column, fitting columns, and the navigation bar; and the rules
// that enable and title their items. They act on the front window's
// canvas; a window without one has none of them.
#include <algorithm>
#include <array>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

using Kind = CanvasColumnFitMode::Kind;

// Null without a front window, and also when that window has no active canvas. The raw pointer
// does not keep the canvas alive, so it is meant for use within one command.
TerminalCanvasView* activeCanvas(const AppDelegate& d) {
  auto window = d.registry().activeTerminalWindow();
  return window ? window->activeCanvasView().get() : nullptr;
}

// The focused terminal's own canvas fits the terminal's column; with a
// preview focused, the active canvas fits its focused column.
void fitFocusedColumn(AppDelegate& d, Kind kind) {
  auto window = d.registry().activeTerminalWindow();
  if (!window) return;
  auto pane = window->focusedDelegatePane();
  // Both an absent pane and one that is not a terminal give null here and go on to the active
  // canvas below.
  if (TerminalView* terminal = pane ? pane->asTerminal() : nullptr) {
    if (TerminalCanvasView* own = terminal->canvasView().get()) {
      own->fitTerminal(terminal, {kind, 0});
    }
    // A focused terminal without a canvas ends here as well; the active canvas is not fitted in
    // its place.
    return;
  }
  TerminalCanvasView* canvas = window->activeCanvasView().get();
  if (!canvas) return;
  if (const auto focused = canvas->focusedColumnIndex()) canvas->fitColumn(*focused, {kind, 0});
}

// Unlike fitFocusedColumn this does not ask what kind of pane has the focus: the active canvas
// fits its focused column, be it a terminal's or a preview's. Without a focused column nothing
// happens.
void fitFocusedToViewport(AppDelegate& d) {
  TerminalCanvasView* canvas = activeCanvas(d);
  if (!canvas) return;
  if (const auto focused = canvas->focusedColumnIndex()) canvas->fitColumn(*focused, {Kind::viewport, 0});
}

// Plain function pointers, so the table can be constexpr and its lambdas cannot capture. The
// canvas comes as a reference because performCanvasCommand runs an entry only after it has found
// one.
struct CanvasCommand {
  std::string_view selector;
  void (*run)(AppDelegate&, TerminalCanvasView&);
};

constexpr std::array kCanvasCommands = {
    CanvasCommand{"canvasOverview:", [](AppDelegate&, TerminalCanvasView& c) { c.toggleOverview(); }},
    CanvasCommand{"canvasPan:", [](AppDelegate&, TerminalCanvasView& c) { c.togglePan(); }},
    CanvasCommand{"canvasSwipes:", [](AppDelegate&, TerminalCanvasView& c) { c.toggleSwipes(); }},
    CanvasCommand{"toggleJobsSidebar:",
                  [](AppDelegate&, TerminalCanvasView& c) {
                    // Dismissed is the opposite of visible, so passing the present visibility on
                    // flips it: a visible sidebar gives true and is dismissed.
                    c.setJobsSidebarDismissed(c.jobsSidebarSettings().isVisible);
                  }},
    CanvasCommand{"moveCanvasLeft:", [](AppDelegate&, TerminalCanvasView& c) { c.moveFocusedColumn(-1); }},
    CanvasCommand{"moveCanvasRight:", [](AppDelegate&, TerminalCanvasView& c) { c.moveFocusedColumn(1); }},
    CanvasCommand{"togglePinColumn:",
                  [](AppDelegate&, TerminalCanvasView& c) { c.togglePinFocusedColumn(); }},
    CanvasCommand{"fitColumnToViewport:",
                  [](AppDelegate& d, TerminalCanvasView&) { fitFocusedToViewport(d); }},
    CanvasCommand{"fitColumnToDefaultWidth:",
                  [](AppDelegate& d, TerminalCanvasView&) { fitFocusedColumn(d, Kind::defaultWidth); }},
    CanvasCommand{"fitColumnToText:",
                  [](AppDelegate& d, TerminalCanvasView&) { fitFocusedColumn(d, Kind::visibleText); }},
    CanvasCommand{"fitAllColumnsToViewport:",
                  [](AppDelegate&, TerminalCanvasView& c) {
                    c.fitAllColumns({Kind::viewport, 0});
                  }},
    CanvasCommand{"toggleNavigation:",
                  [](AppDelegate&, TerminalCanvasView& c) {
                    c.setNavigationVisible(!c.navigationSettings().isVisible);
                  }},
};

// Whether the focused column's navigator entry holds a terminal's panel.
bool focusedColumnHasPanel(const TerminalCanvasView& canvas) {
  const auto focused = canvas.focusedColumnIndex();
  if (!focused) return false;
  const CanvasUUID& id = canvas.columns()[*focused].id;
  // Entries are matched by column ID, so the result does not depend on the two lists having the
  // same order. A column with no entry counts as having no panel.
  const auto columns = canvas.navigationColumns();
  const auto entry = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.id == id; });
  return entry != columns.end() && !entry->panels.empty();
}

// In the "Column" submenu the item's title leaves out the menu's word.
std::string pinTitle(const TerminalCanvasView* canvas, const std::string& title) {
  // Without a canvas or a focused column nothing counts as pinned, and the verb is "Pin".
  const auto focused = canvas ? canvas->focusedColumnIndex() : std::nullopt;
  const std::string verb = focused && canvas->isPinned(*focused) ? "Unpin" : "Pin";
  // The title the item has now decides the form: "Pin Column" becomes "Unpin Column", and "Pin"
  // becomes "Unpin". Each form keeps or lacks the word "Column", so validating again and again
  // does not change which one is used.
  return title.find("Column") == std::string::npos ? verb : verb + " Column";
}

}  // namespace

// Tells whether the selector belongs to the table, not whether anything changed: without a canvas
// a known command does nothing and still returns true.
bool AppDelegate::performCanvasCommand(std::string_view selector) {
  for (const CanvasCommand& command : kCanvasCommands) {
    if (command.selector != selector) continue;
    if (TerminalCanvasView* canvas = activeCanvas(*this)) command.run(*this, *canvas);
    return true;
  }
  return false;
}

// Returns whether the item is enabled and on the way sets its title or check mark. The canvas may
// be null, so each branch tests it before use.
std::optional<bool> AppDelegate::validateCanvasItem(MenuItem& item, const TerminalCanvasView* canvas) {
  const std::string& s = item.selector;
  if (s == "togglePinColumn:") {
    // Set before the state is decided, so that a disabled item also carries a proper title.
    item.title = pinTitle(canvas, item.title);
    return canvas && canvas->focusedColumnIndex().has_value();
  }
  if (s == "moveCanvasLeft:" || s == "moveCanvasRight:") {
    // The steps are those the table passes to moveFocusedColumn, -1 for left and 1 for right; they
    // have to agree, or the item would be enabled for the wrong direction.
    return canvas && canvas->canMoveFocusedColumn(s == "moveCanvasLeft:" ? -1 : 1);
  }
  if (s == "fitColumnToText:" || s == "fitColumnToDefaultWidth:")
    return canvas && focusedColumnHasPanel(*canvas);
  if (s == "fitAllColumnsToViewport:") return canvas && !canvas->navigationColumns().empty();
  if (s == "canvasPan:" || s == "canvasOverview:" || s == "canvasSwipes:") {
    // The test above admits only three selectors, so the last branch can only be "canvasSwipes:".
    // A null canvas leaves the item unchecked.
    item.checked = canvas && (s == "canvasPan:"        ? canvas->panMode()
                              : s == "canvasOverview:" ? canvas->isOverviewVisible()
                                                       : canvas->swipeToPan());
    return canvas != nullptr;
  }
  if (s == "toggleJobsSidebar:") {
    item.title = canvas && canvas->jobsSidebarSettings().isVisible ? "Hide Sidebar" : "Show Sidebar";
    return canvas != nullptr;
  }
  if (s == "toggleNavigation:") {
    item.title = canvas && canvas->navigationSettings().isVisible ? "Hide Navigation" : "Show Navigation";
    return canvas != nullptr;
  }
  // No verdict from here, which does not mean that the selector is unknown to the table:
  // "fitColumnToViewport:" is run by it and yet has no rule above.
  return std::nullopt;
}

}  // namespace orvane
