// What the search across all panes searches and where a result opens: the
// open windows' terminals and previews, titled so that two alike can be
// told apart, and a match shown in its pane brought to the front.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class DelegatePane;
class TerminalView;
class WindowRegistry;

struct PaneSearchSource {
  std::shared_ptr<DelegatePane> pane;
  std::string title;
};

// Every window's terminals, then its previews, window by window; a title
// names the workspace when its window has two or more, and the window
// when there are two or more.
std::vector<PaneSearchSource> allTerminalsSearchSources(const WindowRegistry& registry);
// Brings the terminal's window forward, selects the terminal and scrolls
// its search to the row; nothing for a terminal no window holds.
void openTerminalSearchResult(const WindowRegistry& registry, TerminalView& terminal, int64_t row,
                              const std::string& query);
// Brings the preview's window forward, selects the preview and shows its
// search on the match of the line.
void openPreviewSearchResult(const WindowRegistry& registry, DelegatePane& preview, int64_t line,
                             const std::string& query);

}  // namespace orvane
