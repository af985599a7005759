// The Find menu's commands, sent to the focused pane in the form that pane
// understands, and the search across all panes: its sources and the
// opening of one result on its match.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "OrvaneApp/AppDelegate.h"

namespace orvane {

namespace {

// Text compared without regard to case and diacritics.
icu::UnicodeString folded(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Without the normalizer, only case is folded; accents then still count as differences.
  if (U_FAILURE(status)) return source.foldCase();
  icu::UnicodeString decomposed = nfd->normalize(source, status);
  if (U_FAILURE(status)) return source.foldCase();
  icu::UnicodeString out;
  // After decomposition an accent is a character of its own and can be dropped: "Café" becomes
  // "Cafe" plus a combining acute, and ends as "cafe".
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    // Steps by UTF-16 units, two for a character outside the basic plane, so a surrogate pair is
    // not read twice.
    i += U16_LENGTH(c);
  }
  return out.foldCase();
}

// Trims ASCII whitespace only; a no-break space stays.
std::string trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Occurrences of the needle on the lines before `line`, each search going
// on after the previous occurrence.
int64_t occurrencesBefore(std::string_view text, int64_t line, std::string_view needle) {
  const icu::UnicodeString want = folded(needle);
  // A needle made only of combining marks also folds to nothing, so the test is on the folded
  // text.
  if (want.isEmpty()) return 0;
  int64_t count = 0;
  size_t start = 0;
  for (int64_t index = 0; index < line && start <= text.size(); ++index) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const icu::UnicodeString haystack = folded(text.substr(start, end - start));
    // Goes on past the whole match, so matches do not overlap: "aa" occurs twice in "aaaa", at 0
    // and 2.
    for (int32_t at = haystack.indexOf(want); at >= 0; at = haystack.indexOf(want, at + want.length())) ++count;
    if (end == text.size()) break;
    start = end + 1;
  }
  return count;
}

}  // namespace

namespace {

// The active window's focused preview, else its focused terminal.
std::pair<std::shared_ptr<DelegatePane>, DelegateTerminal*> findTarget(const std::shared_ptr<DelegateWindow>& window) {
  // The pair has three forms: a pane and a terminal for a terminal, a pane alone for a preview,
  // and two nulls when there is nothing to search.
  if (!window) return {nullptr, nullptr};
  if (auto preview = window->focusedPreview()) return {std::move(preview), nullptr};
  auto pane = window->focusedPane();
  auto* terminal = pane ? pane->asTerminal() : nullptr;
  // The terminal pointer is a plain one; the pane beside it keeps the view alive while the caller
  // uses it.
  return {terminal ? std::move(pane) : nullptr, terminal};
}

}  // namespace

// Like the three commands after it, this drives a terminal through a named engine action and a
// preview through its own search methods. With neither focused it does nothing.
void AppDelegate::findInTerminal() {
  auto [pane, terminal] = findTarget(activeTerminalWindow());
  if (terminal)
    terminal->binding("start_search");
  else if (pane)
    pane->showSearch(std::nullopt, 0);
}

void AppDelegate::findNext() {
  auto [pane, terminal] = findTarget(activeTerminalWindow());
  if (terminal)
    terminal->binding("navigate_search:next");
  else if (pane)
    pane->findNext(true);
}

void AppDelegate::findPrevious() {
  auto [pane, terminal] = findTarget(activeTerminalWindow());
  if (terminal)
    terminal->binding("navigate_search:previous");
  else if (pane)
    pane->findNext(false);
}

void AppDelegate::useSelectionForFind() {
  auto [pane, terminal] = findTarget(activeTerminalWindow());
  if (terminal)
    terminal->binding("search_selection");
  else if (pane)
    pane->useSelectionForFind();
}

void AppDelegate::findInAllTerminals() {
  std::string query;
  if (const auto window = activeTerminalWindow()) {
    std::optional<std::string> text;
    if (const auto preview = window->focusedPreview()) text = preview->searchBarText();
    // Only a missing text falls through to the terminal. An empty search bar in the preview is
    // still an answer, and gives an empty query.
    if (!text) {
      const auto pane = window->focusedPane();
      if (pane && pane->asTerminal()) text = pane->searchBarText();
    }
    query = text.value_or("");
  }
  // Runs even without an active window, with an empty query.
  commands_->presentTextSearch(query);
}

std::vector<AppDelegate::SearchSource> AppDelegate::searchSources() const {
  std::vector<SearchSource> sources;
  int64_t number = 0;
  for (const auto& window : terminalWindows_) {
    // Counts every window, even one without panes, so the numbers follow the window list.
    ++number;
    const auto workspaces = window->workspaces().value_or(std::vector<WorkspaceFacts>{});
    // Adds only what is needed to tell panes apart: the workspace when its window has at least
    // two, the window number when there are at least two windows. A full title reads "zsh · Build
    // · Window 2".
    const auto titled = [&](const std::shared_ptr<DelegatePane>& pane) {
      const auto facts = pane->facts();
      std::string title = facts ? facts->title : std::string();
      if (workspaces.size() >= 2) {
        const auto canvas = pane->canvas();
        // The null check keeps a pane without a canvas from matching a workspace that has none
        // either.
        const auto it = std::find_if(workspaces.begin(), workspaces.end(),
                                     [&](const WorkspaceFacts& w) { return canvas && w.canvas == canvas; });
        if (it != workspaces.end()) title += " \u00B7 " + it->displayName;
      }
      if (terminalWindows_.size() >= 2) title += " \u00B7 Window " + std::to_string(number);
      sources.push_back({pane, std::move(title)});
    };
    for (const auto& terminal : window->terminalViews())
      if (terminal) titled(terminal);
    for (const auto& preview : window->previews())
      if (preview) titled(preview);
  }
  return sources;
}

void AppDelegate::openSearchResult(DelegateTerminal& terminal, int64_t row, const std::string& query) {
  if (terminal.surface() == nullptr) return;
  const auto self = terminal.shared_from_this();
  const auto window = std::find_if(terminalWindows_.begin(), terminalWindows_.end(), [&](const auto& w) {
    const auto views = w->terminalViews();
    return std::find(views.begin(), views.end(), self) != views.end();
  });
  // A result can outlive its pane's place in a window; a terminal no longer listed in one is left
  // alone.
  if (window == terminalWindows_.end()) return;
  (*window)->makeKeyAndOrderFront();
  if (const auto canvas = terminal.canvas())
    canvas->select(terminal);
  else
    (*window)->makeFirstResponder(terminal);
  terminal.showSearch(query, false);
  terminal.performPendingSearch();
  // Puts the match about a third of the way down, with some lines above it. With 24 rows, row 100
  // scrolls to 92, and row 5 would give -3, so it is held at 0.
  const int64_t target = std::max<int64_t>(0, row - terminal.gridRows() / 3);
  terminal.binding("scroll_to_row:" + std::to_string(target));
}

void AppDelegate::openSearchResult(DelegatePane& preview, int64_t line, const std::string& query) {
  const auto canvas = preview.canvas();
  const auto window = std::find_if(terminalWindows_.begin(), terminalWindows_.end(), [&](const auto& w) {
    const auto previews = w->previews();
    return std::any_of(previews.begin(), previews.end(), [&](const auto& p) { return p.get() == &preview; });
  });
  if (!canvas || window == terminalWindows_.end()) return;
  (*window)->makeKeyAndOrderFront();
  canvas->select(preview);
  // The text may arrive after the preview has closed, so the callback holds it weakly. The pointer
  // comes from the window's list because the parameter is a plain reference.
  std::weak_ptr<DelegatePane> weak;
  for (const auto& p : (*window)->previews())
    if (p.get() == &preview) weak = p;
  const std::string needle = trimmed(query);
  preview.readText([weak, needle, line](std::optional<std::string> text) {
    const auto held = weak.lock();
    if (!held || !text) return;
    // The number of matches before the line is the position of the first match on it: with two
    // earlier ones, 2 is passed and the search opens there.
    held->showSearch(needle, occurrencesBefore(*text, line, needle));
  });
}

}  // namespace orvane
