// The find bar of a terminal pane. The engine searches the screen and the
// scrollback and reports the count; the view debounces the needle, steers
// the engine with binding actions and keeps focus where the user expects.
#include "OrvaneApp/terminal/TerminalView.h"

#include <algorithm>

#include "OrvaneApp/settings/model/EngineDefaultBindings.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

size_t characterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return count;
}

std::optional<int> reported(int64_t value) {
  if (value < 0) return std::nullopt;
  return static_cast<int>(std::min<int64_t>(value, INT32_MAX));
}

}  // namespace

TerminalSearchBar* TerminalView::searchBar() const {
  TerminalPanelHost* p = panel();
  return p != nullptr ? p->searchBar() : nullptr;
}

void TerminalView::showSearch(std::optional<std::string> needle, bool focusField) {
  TerminalPanelHost* p = panel();
  if (p == nullptr) return;
  const bool existed = p->searchBar() != nullptr;
  TerminalSearchBar* bar = p->showSearchBar();
  if (bar == nullptr) return;
  if (!existed) {
    bar->onNeedleChange = [weak = weakSelf()](const std::string& text) {
      if (auto view = weak.lock()) view->search(text);
    };
    bar->onNavigate = [weak = weakSelf()](bool next) {
      if (auto view = weak.lock()) view->binding(next ? "navigate_search:next" : "navigate_search:previous");
    };
    bar->onClose = [weak = weakSelf()] {
      if (auto view = weak.lock()) {
        view->hideSearch();
        view->binding("end_search");
      }
    };
    bar->update(searchTotal_, searchSelected_);
  }
  if (needle && !needle->empty() && *needle != bar->needle()) bar->setNeedle(*needle);
  if (focusField && window() != nullptr) {
    window()->makeFirstResponder(&bar->field());
    bar->field().selectAll();
  }
}

void TerminalView::search(const std::string& needle) {
  if (searchWork_) *searchWork_ = true;
  auto cancelled = std::make_shared<bool>(false);
  searchWork_ = cancelled;
  pendingSearch_ = "search:" + needle;
  auto work = [weak = weakSelf(), cancelled] {
    if (*cancelled) return;
    if (auto view = weak.lock()) view->performPendingSearch();
  };
  const size_t length = characterCount(needle);
  if (length == 1 || length == 2) {
    DispatchQueue::main().asyncAfter(
        std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(kShortNeedleDelay)),
        std::move(work));
  } else {
    DispatchQueue::main().async(std::move(work));
  }
}

void TerminalView::performPendingSearch() {
  if (!searchWork_ || *searchWork_) return;
  *searchWork_ = true;
  searchWork_.reset();
  binding(pendingSearch_);
}

bool TerminalView::endSearchFromField(const platform::KeyEvent& event) {
  TerminalSearchBar* bar = searchBar();
  if (bar == nullptr || window() == nullptr || window()->firstResponder() != &bar->field()) return false;
  platform::Event key;
  key.type = platform::EventType::keyDown;
  key.key = event;
  const std::optional<ShortcutChord> chord = ShortcutChord::fromEvent(key, environment_->inputMethod());
  if (!chord) return false;
  const bool ends = std::ranges::any_of(engineDefaultBindings(), [&](const EngineBinding& binding) {
    return binding.action == "end_search" && binding.chord == *chord;
  });
  if (!ends) return false;
  hideSearch();
  binding("end_search");
  return true;
}

void TerminalView::hideSearch() {
  TerminalPanelHost* p = panel();
  TerminalSearchBar* bar = p != nullptr ? p->searchBar() : nullptr;
  if (bar == nullptr) return;
  const bool editing = window() != nullptr && window()->firstResponder() == &bar->field();
  if (searchWork_) *searchWork_ = true;
  searchWork_.reset();
  searchTotal_.reset();
  searchSelected_.reset();
  p->hideSearchBar();
  if (window() == nullptr) return;
  // Focus that fell to the window with the bar comes back here; focus
  // elsewhere stays where it is.
  if (editing || window()->firstResponder() == window()) window()->makeFirstResponder(this);
}

void TerminalView::updateSearchCount() {
  if (TerminalSearchBar* bar = searchBar()) bar->update(searchTotal_, searchSelected_);
}

void TerminalView::searchTotalReported(int64_t total) {
  searchTotal_ = reported(total);
  updateSearchCount();
}

void TerminalView::searchSelectedReported(int64_t selected) {
  searchSelected_ = reported(selected);
  updateSearchCount();
}

}  // namespace orvane
