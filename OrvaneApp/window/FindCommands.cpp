/*
 * Sends each Find command to a window's focused pane by way of toFocusedPane, the one place that
 * chooses between a preview's method and a terminal's binding. A focused preview takes the command
 * even if a terminal is there too, and a pane that is neither gets nothing.
 */
#include "OrvaneApp/window/FindCommands.h"

#include <functional>
#include <optional>
#include <string_view>

#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {
namespace {

void toFocusedPane(TerminalWindow* window, std::string_view binding,
                   const std::function<void(DelegatePane&)>& previewCommand) {
  if (!window) return;
  if (const auto preview = window->focusedDelegatePreview()) return previewCommand(*preview);
  const auto pane = window->focusedDelegatePane();
  if (auto* terminal = pane ? pane->asTerminal() : nullptr) terminal->binding(binding);
}

}  // namespace

void findInFocusedPane(TerminalWindow* window) {
  toFocusedPane(window, "start_search", [](DelegatePane& p) { p.showSearch(std::nullopt, 0); });
}

void findNextInFocusedPane(TerminalWindow* window, bool forward) {
  toFocusedPane(window, forward ? "navigate_search:next" : "navigate_search:previous",
                [forward](DelegatePane& p) { p.findNext(forward); });
}

void useSelectionForFind(TerminalWindow* window) {
  toFocusedPane(window, "search_selection", [](DelegatePane& p) { p.useSelectionForFind(); });
}

std::string focusedFindText(TerminalWindow* window) {
  if (!window) return {};
  std::optional<std::string> text;
  if (const auto preview = window->focusedDelegatePreview()) text = preview->searchBarText();
  // A focused preview without find text does not settle the answer: the focused pane is asked
  // next, but only if it is a terminal.
  if (!text) {
    const auto pane = window->focusedDelegatePane();
    if (pane && pane->asTerminal()) text = pane->searchBarText();
  }
  return text.value_or("");
}

}  // namespace orvane
