// Find in page with the find bar that terminals use. The page's find only
// says whether it found a match, so the bar shows a count only when there
// is none. `findGeneration` orders the asynchronous steps: only the newest
// request may touch the page's selection or the bar.
#include <algorithm>

#include "OrvaneApp/preview/PreviewOverlayView.h"
#include "OrvaneApp/preview/PreviewPageView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

// With nothing selected, a find starts at the top of the page. The skip search relies on that to
// count from the first match.
constexpr std::string_view kClearSelection = "getSelection().removeAllRanges()";
// Lets a needle that grows match again where it already stands: with "ne" selected, typing "nee"
// would otherwise move on to a later match. The rangeCount test is needed because
// collapseToStart() throws when there is no range.
constexpr std::string_view kCollapseSelection =
    "if (getSelection().rangeCount) getSelection().collapseToStart()";

}  // namespace

// Creates the bar on first use and afterwards returns the same one, needle included. The pane owns
// the bar and the bar owns its callbacks, so these hold the pane weakly; a strong pointer would
// keep both alive for good.
std::shared_ptr<TerminalSearchBar> PreviewView::makeSearchBar() {
  if (searchBar_) return searchBar_;
  const auto host = host_.lock();
  // A pane whose host is gone still gets a bar, with default shortcuts.
  const ShortcutSettings shortcuts = host ? host->shortcutSettings() : ShortcutSettings();
  auto bar = TerminalSearchBar::make(shortcuts, "Find in page");
  const auto weak = weakSelf();
  bar->onNeedleChange = [weak](const std::string& needle) {
    if (auto self = weak.lock()) self->find(needle, true, false);
  };
  bar->onNavigate = [weak](bool next) {
    if (auto self = weak.lock()) self->findNext(next);
  };
  bar->onClose = [weak] {
    if (auto self = weak.lock()) self->hideSearch();
  };
  // Above the dimming overlay, so that an inactive pane does not dim its bar.
  addSubview(bar, Ordering::above, dimmingOverlay_.get());
  // Set before layout(), which places the bar through this member.
  searchBar_ = bar;
  layout();
  return bar;
}

void PreviewView::focusSearchField() {
  if (!searchBar_) return;
  // The field is drawn by the window, which needs the keys back.
  webView().releaseFocus();
  if (platform::Window* w = window()) w->makeFirstResponder(&searchBar_->field());
  searchBar_->field().selectAll();
}

void PreviewView::showSearch(std::optional<std::string> needle) {
  const auto bar = makeSearchBar();
  // setNeedle() also starts a search, so an unchanged needle is left alone. An empty one keeps
  // what the bar already holds.
  if (needle && !needle->empty() && *needle != bar->needle()) bar->setNeedle(*needle);
  focusSearchField();
}

// `restart` searches again from the start of the current selection, as typing needs; without it
// the search moves on from the selection, as next and previous need.
void PreviewView::find(const std::string& needle, bool restart, bool backwards) {
  // Raised even for an empty needle, so that an older search still under way cannot select a match
  // or write a count after the field was cleared.
  const int64_t generation = ++findGeneration_;
  if (needle.empty()) {
    webView().evaluate(std::string(kClearSelection), platform::WebScriptWorld::client,
                       [](platform::WebScriptResult) {});
    if (searchBar_) searchBar_->update(std::nullopt, std::nullopt);
    return;
  }
  // The generation is checked twice, before the page is searched and again when it answers, since
  // a newer request can arrive during either wait.
  auto search = [weak = weakSelf(), generation, needle, backwards] {
    auto self = weak.lock();
    if (!self || self->findGeneration_ != generation) return;
    self->webView().find(needle, {backwards, true, true}, [weak, generation](bool found) {
      auto pane = weak.lock();
      if (!pane || pane->findGeneration_ != generation || !pane->searchBar_) return;
      // A match clears the count, as the number of matches is unknown; a miss shows zero.
      if (found) {
        pane->searchBar_->update(std::nullopt, std::nullopt);
      } else {
        pane->searchBar_->update(0, std::nullopt);
      }
    });
  };
  if (!restart) {
    search();
    return;
  }
  // The search waits for the script, or it could start from the uncollapsed selection. The
  // script's result is ignored, so an error there does not stop the search.
  webView().evaluate(std::string(kCollapseSelection), platform::WebScriptWorld::client,
                     [search = std::move(search)](platform::WebScriptResult) { search(); });
}

void PreviewView::findNext(bool forward) {
  if (searchBar_ && !searchBar_->needle().empty()) {
    find(searchBar_->needle(), false, !forward);
    return;
  }
  makeSearchBar();
  focusSearchField();
}

// An open but empty bar gives an empty string; no bar gives nothing.
std::optional<std::string> PreviewView::searchBarText() const {
  return searchBar_ ? std::optional(searchBar_->needle()) : std::nullopt;
}

// Opens the bar with a needle and selects the match that follows `skipping` earlier ones, without
// taking the focus. With no needle it acts as the plain showSearch(), which does focus the field.
void PreviewView::showSearch(std::optional<std::string> wanted, int64_t skipping) {
  if (!wanted) return showSearch(std::nullopt);
  const std::string needle = std::move(*wanted);
  const auto bar = makeSearchBar();
  // Sets the text without starting the typed search that setNeedle() would bring, which would
  // compete with the skipping one.
  bar->field().setStringValue(needle);
  bar->update(std::nullopt, std::nullopt);
  const int64_t generation = ++findGeneration_;
  // A negative count skips nothing, and a huge one is cut so that the chain of finds ends.
  const int64_t remaining = std::clamp<int64_t>(skipping, 0, kFindSkipLimit);
  webView().evaluate(std::string(kClearSelection), platform::WebScriptWorld::client,
                     [weak = weakSelf(), needle, generation, remaining](platform::WebScriptResult) {
                       if (auto self = weak.lock()) self->skipStep(needle, generation, remaining, remaining);
                     });
}

// Each call finds one match and, while `remaining` is above zero, asks for the next. Skipping 2 of
// 3 matches takes three finds and leaves the third selected. With 5 to skip and 2 matches, the
// third find fails and the bar stays blank, because `remaining` is 3 and no longer equals `start`.
// "0 matches" appears when the very first find fails.
void PreviewView::skipStep(const std::string& needle, int64_t generation, int64_t remaining, int64_t start) {
  if (findGeneration_ != generation) return;
  // Does not wrap, or skipping past the last match would come round to earlier ones.
  webView().find(needle, {false, true, false},
                 [weak = weakSelf(), needle, generation, remaining, start](bool found) {
                   auto self = weak.lock();
                   if (!self || self->findGeneration_ != generation) return;
                   if (found && remaining > 0) {
                     self->skipStep(needle, generation, remaining - 1, start);
                   } else if (!found && remaining == start && self->searchBar_) {
                     self->searchBar_->update(0, std::nullopt);
                   }
                 });
}

void PreviewView::hideSearch() {
  if (!searchBar_) return;
  platform::Window* w = window();
  // Read before the bar goes: afterwards there is no field left to compare with.
  const bool editing = w && w->firstResponder() == &searchBar_->field();
  // Drops the answers of searches still under way.
  ++findGeneration_;
  searchBar_->removeFromSuperview();
  searchBar_.reset();
  if (!w) return;
  // The page takes the focus if the bar had it or if no view holds it. Another view that has the
  // focus keeps it.
  if (editing || w->firstResponder() == nullptr || w->firstResponder() == w)
    w->makeFirstResponder(page_.get());
}

void PreviewView::useSelectionForFind() {
  // A failed read or an empty selection leaves the bar as it was, and does not open one.
  readSelection([weak = weakSelf()](std::expected<std::string, Failure> text) {
    auto self = weak.lock();
    if (!self || !text || text->empty()) return;
    self->showSearch(std::optional<std::string>(*text));
  });
}

}  // namespace orvane
