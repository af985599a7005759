/*
 * Maps menu and shortcut selector strings to actions on a window's active canvas and works out the
 * state of their menu items. Running a command is a lookup in a constant table, whose entries call
 * the canvas directly or go through the fitting helpers. The item rules are a separate chain of
 * string comparisons that reads the canvas and writes the caller's title and check mark, so a
 * renamed selector has to change in both places. Nothing is stored here: each call reads the
 * window or canvas afresh.
 */
#include "OrvaneApp/window/CanvasCommands.h"

#include <algorithm>
#include <array>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"

namespace orvane {

namespace {

using Kind = CanvasColumnFitMode::Kind;

// The focused terminal's own canvas fits the terminal's column; with a
// preview focused, the active canvas fits its focused column.
void fitFocusedColumn(TerminalWindow& window, Kind kind) {
  auto pane = window.focusedDelegatePane();
  // A focused terminal settles the matter: if it has no canvas, nothing is fitted, and the active
  // canvas is not tried instead.
  if (TerminalView* terminal = pane ? pane->asTerminal() : nullptr) {
    if (TerminalCanvasView* own = terminal->canvasView().get()) {
      own->fitTerminal(terminal, {kind, 0});
    }
    return;
  }
  TerminalCanvasView* canvas = window.activeCanvasView().get();
  if (!canvas) return;
  if (const auto focused = canvas->focusedColumnIndex()) canvas->fitColumn(*focused, {kind, 0});
}

void fitFocusedToViewport(TerminalCanvasView& canvas) {
  if (const auto focused = canvas.focusedColumnIndex()) canvas.fitColumn(*focused, {Kind::viewport, 0});
}

struct CanvasCommand {
  std::string_view selector;
  // Takes references, so the caller must have found both a window and a canvas first. Lambdas
  // without captures convert to this plain pointer, which lets the table be constexpr.
  void (*run)(TerminalWindow&, TerminalCanvasView&);
};

constexpr std::array kCanvasCommands = {
    CanvasCommand{"canvasOverview:", [](TerminalWindow&, TerminalCanvasView& c) { c.toggleOverview(); }},
    CanvasCommand{"canvasPan:", [](TerminalWindow&, TerminalCanvasView& c) { c.togglePan(); }},
    CanvasCommand{"canvasSwipes:", [](TerminalWindow&, TerminalCanvasView& c) { c.toggleSwipes(); }},
    CanvasCommand{"toggleJobsSidebar:",
                  [](TerminalWindow&, TerminalCanvasView& c) {
                    // The setter takes the opposite sense of the getter, so passing visibility
                    // unchanged is what toggles: a visible sidebar gives dismissed = true, a
                    // hidden one false.
                    c.setJobsSidebarDismissed(c.jobsSidebarSettings().isVisible);
                  }},
    CanvasCommand{"moveCanvasLeft:", [](TerminalWindow&, TerminalCanvasView& c) { c.moveFocusedColumn(-1); }},
    CanvasCommand{"moveCanvasRight:", [](TerminalWindow&, TerminalCanvasView& c) { c.moveFocusedColumn(1); }},
    CanvasCommand{"togglePinColumn:",
                  [](TerminalWindow&, TerminalCanvasView& c) { c.togglePinFocusedColumn(); }},
    CanvasCommand{"fitColumnToViewport:",
                  [](TerminalWindow&, TerminalCanvasView& c) { fitFocusedToViewport(c); }},
    CanvasCommand{"fitColumnToDefaultWidth:",
                  [](TerminalWindow& w, TerminalCanvasView&) { fitFocusedColumn(w, Kind::defaultWidth); }},
    CanvasCommand{"fitColumnToText:",
                  [](TerminalWindow& w, TerminalCanvasView&) { fitFocusedColumn(w, Kind::visibleText); }},
    CanvasCommand{"fitAllColumnsToViewport:",
                  [](TerminalWindow&, TerminalCanvasView& c) {
                    c.fitAllColumns({Kind::viewport, 0});
                  }},
    CanvasCommand{"toggleNavigation:",
                  [](TerminalWindow&, TerminalCanvasView& c) {
                    c.setNavigationVisible(!c.navigationSettings().isVisible);
                  }},
};

// Whether the focused column's navigator entry holds a terminal's panel.
bool focusedColumnHasPanel(const TerminalCanvasView& canvas) {
  const auto focused = canvas.focusedColumnIndex();
  if (!focused) return false;
  const CanvasUUID& id = canvas.columns()[*focused].id;
  const auto columns = canvas.navigationColumns();
  // Matched by id rather than by position, so the navigator's list need not line up with the
  // canvas's columns.
  const auto entry = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.id == id; });
  return entry != columns.end() && !entry->panels.empty();
}

// In the "Column" submenu the item's title leaves out the menu's word.
std::string pinTitle(const TerminalCanvasView* canvas, const std::string& title) {
  // Without a canvas the index is empty, which also keeps the next line from dereferencing null.
  const auto focused = canvas ? canvas->focusedColumnIndex() : std::nullopt;
  const std::string verb = focused && canvas->isPinned(*focused) ? "Unpin" : "Pin";
  // With a pinned column focused, "Pin Column" becomes "Unpin Column" and "Pin" becomes "Unpin".
  // The word survives each update, so the result can be passed in again.
  return title.find("Column") == std::string::npos ? verb : verb + " Column";
}

}  // namespace

bool performCanvasCommand(std::string_view selector, TerminalWindow* window) {
  for (const CanvasCommand& command : kCanvasCommands) {
    if (command.selector != selector) continue;
    // A null window counts as one without a canvas; the selector is still reported as handled.
    if (TerminalCanvasView* canvas = window ? window->activeCanvasView().get() : nullptr)
      command.run(*window, *canvas);
    return true;
  }
  return false;
}

std::optional<bool> canvasCommandRule(std::string_view s, std::string& title, bool& checked,
                                      const TerminalCanvasView* canvas) {
  if (s == "togglePinColumn:") {
    title = pinTitle(canvas, title);
    return canvas && canvas->focusedColumnIndex().has_value();
  }
  if (s == "moveCanvasLeft:" || s == "moveCanvasRight:") {
    // The steps must agree with those the table passes to moveFocusedColumn: -1 for left, 1 for
    // right.
    return canvas && canvas->canMoveFocusedColumn(s == "moveCanvasLeft:" ? -1 : 1);
  }
  if (s == "fitColumnToText:" || s == "fitColumnToDefaultWidth:")
    return canvas && focusedColumnHasPanel(*canvas);
  if (s == "fitAllColumnsToViewport:") return canvas && !canvas->navigationColumns().empty();
  if (s == "canvasPan:" || s == "canvasOverview:" || s == "canvasSwipes:") {
    // The last branch can only be canvasSwipes:, given the enclosing test. Without a canvas the
    // mark is cleared; the other rules leave the caller's value alone.
    checked = canvas && (s == "canvasPan:"        ? canvas->panMode()
                         : s == "canvasOverview:" ? canvas->isOverviewVisible()
                                                  : canvas->swipeToPan());
    return canvas != nullptr;
  }
  if (s == "toggleJobsSidebar:") {
    title = canvas && canvas->jobsSidebarSettings().isVisible ? "Hide Sidebar" : "Show Sidebar";
    return canvas != nullptr;
  }
  if (s == "toggleNavigation:") {
    title = canvas && canvas->navigationSettings().isVisible ? "Hide Navigation" : "Show Navigation";
    return canvas != nullptr;
  }
  // Empty means the selector has no rule here, unlike a contained false, which means a known item
  // is disabled. Callers must test the optional before its value.
  return std::nullopt;
}

void focusAdjacentPane(DelegatePane& pane, plinket_action_goto_split_e direction, bool cycle) {
  auto window = paneWindow(pane);
  if (!window) return;
  auto canvas = pane.canvasView();
  if (auto found = window->adjacentDelegatePane(pane, canvas.get(), direction, cycle)) {
    // Selection goes through the found pane's own canvas, since cycling may land on a different
    // one from where it began.
    if (auto target = found->canvasView()) target->select(*found);
  }
  // Runs even when no neighbour was found.
  window->updateTerminalOcclusion();
}

void resizeFocusedColumn(TerminalWindow* window, double by) {
  auto canvas = window ? window->activeCanvasView() : nullptr;
  if (!canvas) return;
  const std::optional<int> index = canvas->focusedColumnIndex();
  // No focused column leaves every width alone. Otherwise the change is relative: a width of 400
  // with `by` at -50 asks for 350.
  if (!index) return;
  // The canvas clamps widths to its own limits.
  canvas->setColumnWidth(*index, canvas->columnWidth(*index) + by);
}

void equalizeSplits(TerminalWindow* window) {
  if (auto canvas = window ? window->activeCanvasView() : nullptr) canvas->equalizeSplits();
}

}  // namespace orvane
