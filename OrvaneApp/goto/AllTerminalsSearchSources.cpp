/*
 * Lists the panes that a search across windows covers and brings a chosen match into view.
 * Building the list walks the registry window by window and gives each pane a title, lengthened
 * when several workspaces or windows could make it ambiguous. Opening a result goes the other way:
 * it finds the window that holds the pane now, raises it, selects the pane and then starts the
 * pane's own search. A terminal is scrolled to a row, while a preview is told how many matches
 * come before the wanted line, which needs its text read again first.
 */
#include "OrvaneApp/goto/AllTerminalsSearchSources.h"

#include <algorithm>

#include "OrvaneApp/base/TerminalTextSearch.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

// Strips the six ASCII whitespace characters from both ends; text made of nothing else becomes
// empty.
std::string trimmedSpace(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Occurrences of the needle on the lines before `line`, each search going
// on after the previous occurrence.
int64_t occurrencesBefore(std::string_view text, int64_t line, std::string_view needle) {
  int64_t count = 0;
  size_t start = 0;
  for (int64_t index = 0; index < line && start <= text.size(); ++index) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    count += TerminalTextSearch::occurrences(text.substr(start, end - start), needle);
    if (end == text.size()) break;
    start = end + 1;
  }
  return count;
}

}  // namespace

std::vector<PaneSearchSource> allTerminalsSearchSources(const WindowRegistry& registry) {
  std::vector<PaneSearchSource> sources;
  int64_t number = 0;
  for (const auto& window : registry.windows()) {
    // Counts windows from 1 in registry order, including those without panes, so the number in a
    // title is the window's place in the registry.
    ++number;
    // A window that reports no workspaces is treated as having none, and its titles carry no
    // workspace name.
    const auto workspaces = window->workspaces().value_or(std::vector<WorkspaceFacts>{});
    const auto titled = [&](const std::shared_ptr<DelegatePane>& pane) {
      const auto facts = pane->facts();
      std::string title = facts ? facts->title : std::string();
      if (workspaces.size() >= 2) {
        const auto canvas = pane->canvasView();
        // The check for a canvas comes first so that a pane without one is not matched to a
        // workspace whose canvas is null as well.
        const auto it = std::find_if(workspaces.begin(), workspaces.end(),
                                     [&](const WorkspaceFacts& w) { return canvas && w.canvas == canvas; });
        if (it != workspaces.end()) title += " \u00B7 " + it->displayName;
      }
      if (registry.size() >= 2) title += " \u00B7 Window " + std::to_string(number);
      sources.push_back({pane, std::move(title)});
    };
    for (const auto& terminal : window->terminalViews())
      if (terminal) titled(terminal);
    for (const auto& preview : window->previews())
      if (preview) titled(preview);
  }
  return sources;
}

void openTerminalSearchResult(const WindowRegistry& registry, TerminalView& terminal, int64_t row,
                              const std::string& query) {
  // Checked before anything is raised, so a terminal without a surface leaves the windows as they
  // are.
  if (terminal.surface() == nullptr) return;
  const auto self = terminal.sharedSelf();
  const auto window =
      std::find_if(registry.windows().begin(), registry.windows().end(), [&](const auto& w) {
        const auto views = w->terminalViews();
        return std::find(views.begin(), views.end(), self) != views.end();
      });
  if (window == registry.windows().end()) return;
  (*window)->makeKeyAndOrderFront();
  // On a canvas the selection goes through the canvas; a terminal outside one is given the focus
  // by its window.
  if (const auto canvas = terminal.canvasView())
    canvas->select(terminal);
  else
    (*window)->makePaneFirstResponder(terminal);
  terminal.showSearch(query, false);
  terminal.performPendingSearch();
  // Leaves about a third of the grid above the match for context: row 100 in a 30-row grid scrolls
  // to 90, and row 4 to 0, as the target may not be negative.
  const int64_t target = std::max<int64_t>(0, row - terminal.gridRows() / 3);
  terminal.binding("scroll_to_row:" + std::to_string(target));
}

void openPreviewSearchResult(const WindowRegistry& registry, DelegatePane& preview, int64_t line,
                             const std::string& query) {
  const auto canvas = preview.canvasView();
  const auto window =
      std::find_if(registry.windows().begin(), registry.windows().end(), [&](const auto& w) {
        const auto previews = w->previews();
        return std::any_of(previews.begin(), previews.end(),
                           [&](const auto& p) { return p.get() == &preview; });
      });
  if (!canvas || window == registry.windows().end()) return;
  (*window)->makeKeyAndOrderFront();
  canvas->select(preview);
  // The text may arrive after the preview has closed. The callback therefore holds a weak pointer,
  // taken from the window's list because the argument is a plain reference, and gives up when it
  // has expired.
  std::weak_ptr<DelegatePane> weak;
  for (const auto& p : (*window)->previews())
    if (p.get() == &preview) weak = p;
  // The same trimmed needle is counted and searched for; different spacing in the two would make
  // the count point at another match.
  const std::string needle = trimmedSpace(query);
  preview.readText([weak, needle, line](std::optional<std::string> text) {
    const auto held = weak.lock();
    if (!held || !text) return;
    held->showSearch(needle, occurrencesBefore(*text, line, needle));
  });
}

}  // namespace orvane
