/*
 * Answers the window's questions about a pane by casting the generic view to a `TerminalView` at
 * run time and forwarding the call. A pane of another class reads as unfocused and without
 * colours, and setting focus or seen on it does nothing, so callers need not ask `isTerminal`
 * first. The colour helpers copy red, green and blue unchanged in both directions.
 */
#include "OrvaneApp/window/TerminalWindowPaneAccess.h"

#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {

using platform::View;

namespace {

// An absent colour stays absent instead of turning into black.
std::optional<WindowColor> windowColor(const std::optional<TerminalColor>& color) {
  return color ? std::optional(windowColor(*color)) : std::nullopt;
}

}  // namespace

WindowColor windowColor(const TerminalColor& color) { return {color.red, color.green, color.blue}; }

TerminalColor terminalColor(const WindowColor& color) { return {color.red, color.green, color.blue}; }

bool TerminalWindowPaneAccess::isTerminal(const View& pane) const {
  return dynamic_cast<const TerminalView*>(&pane) != nullptr;
}

bool TerminalWindowPaneAccess::isPaneFocused(const View& terminal) const {
  const auto* view = dynamic_cast<const TerminalView*>(&terminal);
  return view != nullptr && view->isPaneFocused();
}

void TerminalWindowPaneAccess::setPaneFocused(View& terminal, bool focused) {
  if (auto* view = dynamic_cast<TerminalView*>(&terminal)) view->setPaneFocused(focused);
}

WindowPaneColors TerminalWindowPaneAccess::paneColors(const View& pane) const {
  const auto* view = dynamic_cast<const TerminalView*>(&pane);
  if (view == nullptr) return {};
  return {windowColor(view->paneBackground()), windowColor(view->paneForeground())};
}

void TerminalWindowPaneAccess::setSeen(View& terminal, bool seen, double grace) {
  if (auto* view = dynamic_cast<TerminalView*>(&terminal)) view->setSeen(seen, grace);
}

// The canvas is reached through the superview, so a terminal that does not sit directly in a
// canvas panel is refused. The canvas can refuse too, as it does for its last pane.
bool TerminalWindowPaneAccess::removeFromCanvas(View& terminal) {
  auto* pane = dynamic_cast<CanvasTerminalPane*>(&terminal);
  const auto* panel = dynamic_cast<const CanvasPanelView*>(terminal.superview());
  TerminalCanvasView* canvas = panel != nullptr ? panel->canvas() : nullptr;
  return pane != nullptr && canvas != nullptr && canvas->remove(pane);
}

}  // namespace orvane
