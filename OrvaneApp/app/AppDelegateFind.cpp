// The Find menu's commands, sent to the focused pane in the form that pane
// understands, and the search across all panes opened on the focused
// pane's query.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

// Sends a find command to the active window's focused preview, else to
// its focused terminal as a binding action.
void toFocusedPane(const std::shared_ptr<TerminalWindow>& window, std::string_view binding,
                   const std::function<void(DelegatePane&)>& previewCommand) {
  if (!window) return;
  if (const auto preview = window->focusedDelegatePreview()) return previewCommand(*preview);
  const auto pane = window->focusedDelegatePane();
  if (auto* terminal = pane ? pane->asTerminal() : nullptr) terminal->binding(binding);
}

}  // namespace

void AppDelegate::findInTerminal() {
  toFocusedPane(registry_->activeTerminalWindow(), "start_search",
                [](DelegatePane& p) { p.showSearch(std::nullopt, 0); });
}

void AppDelegate::findNext() {
  toFocusedPane(registry_->activeTerminalWindow(), "navigate_search:next",
                [](DelegatePane& p) { p.findNext(true); });
}

void AppDelegate::findPrevious() {
  toFocusedPane(registry_->activeTerminalWindow(), "navigate_search:previous",
                [](DelegatePane& p) { p.findNext(false); });
}

void AppDelegate::useSelectionForFind() {
  toFocusedPane(registry_->activeTerminalWindow(), "search_selection",
                [](DelegatePane& p) { p.useSelectionForFind(); });
}

void AppDelegate::findInAllTerminals() {
  std::string query;
  if (const auto window = registry_->activeTerminalWindow()) {
    std::optional<std::string> text;
    if (const auto preview = window->focusedDelegatePreview()) text = preview->searchBarText();
    if (!text) {
      const auto pane = window->focusedDelegatePane();
      if (pane && pane->asTerminal()) text = pane->searchBarText();
    }
    query = text.value_or("");
  }
  commands_->presentTextSearch(query);
}

void AppDelegate::showGoTo(bool commands) { commands_->showGoTo(commands); }

}  // namespace orvane
