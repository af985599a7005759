/*
 * Keeps the page, query, highlighted result and reveal of a settings window, and tells the
 * observers before it writes, so one that reads a getter during the call still gets the old value.
 * Selecting a page or activating a result empties the query and sets the page and the reveal after
 * a single notification. Results are not stored: each call of results() runs the search again on
 * the present query.
 */
#include "OrvaneApp/settings/model/SettingsNavigation.h"

#include <algorithm>

#include "OrvaneApp/settings/model/SettingsPresentation.h"

namespace orvane {
namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

bool blankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || isLineEnd(c); });
}

}  // namespace

std::string SettingsTarget::path() const {
  return std::string(SettingsDestinations::title(destination())) + " › " +
         std::string(SettingsSections::title(section));
}

SettingsNavigation::SettingsNavigation(SettingsDestination first, Search search)
    : search_(search ? std::move(search) : Search(&SettingsPresentation::matches)), destination_(first) {}

uint64_t SettingsNavigation::addObserver(std::function<void()> observer) {
  const uint64_t token = nextObserver_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void SettingsNavigation::removeObserver(uint64_t token) { observers_.erase(token); }

// Walks a copy of the map, so an observer removed by another during the round is still called in
// it, and one added waits for the next change.
void SettingsNavigation::willChange() {
  // An observer may remove itself while it runs.
  const auto observers = observers_;
  for (const auto& [token, observer] : observers) observer();
}

void SettingsNavigation::setQuery(std::string query) {
  willChange();
  query_ = std::move(query);
}

bool SettingsNavigation::searching() const { return !blankText(query_); }

std::vector<SettingsTarget> SettingsNavigation::results() const {
  if (!search_) return {};
  return search_(query_);
}

void SettingsNavigation::setSelectedResult(int64_t index) {
  willChange();
  selectedResult_ = index;
}

void SettingsNavigation::requestFocus() {
  willChange();
  ++focusRequest_;
}

void SettingsNavigation::setScrollbackDraft(std::optional<std::string> draft) {
  willChange();
  scrollbackDraft_ = std::move(draft);
}

void SettingsNavigation::select(SettingsDestination destination) {
  willChange();
  query_.clear();
  destination_ = destination;
  reveal_.reset();
}

// The upper bound has to be applied first. With no results and offset 1, min(0 + 1, -1) is -1,
// which the lower bound then lifts to 0.
void SettingsNavigation::moveResult(int64_t offset) {
  const auto count = static_cast<int64_t>(results().size());
  int64_t index = std::min(selectedResult_ + offset, count - 1);
  setSelectedResult(std::max<int64_t>(index, 0));
}

bool SettingsNavigation::clearSearch() {
  // A query of blanks is no search but is still cleared, with true returned; only an empty one
  // gives false, and then no observer is called.
  if (!searching() && query_.empty()) return false;
  willChange();
  query_.clear();
  selectedResult_ = 0;
  return true;
}

void SettingsNavigation::activate(const SettingsTarget& target, bool hasVariations) {
  // A fresh token makes two activations of the same target compare unequal. targetID keeps the
  // real target even where the anchor is moved below.
  Reveal reveal{nextToken_++, target.id, target.id, std::nullopt, target.needsTextOptions()};
  if (target.isConditional() && !hasVariations) {
    reveal.anchorID = SettingsSections::id(SettingsSection::textOptions);
    reveal.explanation = std::string(noVariationsExplanation);
  } else if (target.id == "theme-delete") {
    reveal.anchorID = "themes";
    reveal.explanation = std::string(themeDeleteExplanation);
  }
  willChange();
  query_.clear();
  destination_ = target.destination();
  reveal_ = std::move(reveal);
}

}  // namespace orvane
