/*
 * Rebuilds browser.filtered, the indexes of the themes to show, from the colour filter and the
 * search text. theme_filter_update notes the selected theme and a hash of the old list, empties
 * the list, lets rebuild() load and test the themes one by one, and moves the selection only if
 * the hash changed. One config record serves for the whole pass.
 */
#include "engine/cli/theme_filter.h"

#include <algorithm>

#include "engine/configuration/record/config.h"

namespace plinket::cli {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The word's bytes appear in the name in order.
bool word_matches(std::string_view word, std::string_view name) {
  // Counts the word's bytes found so far. Taking the earliest match for each byte is enough, as it
  // leaves the most of the name for the rest.
  size_t at = 0;
  for (char c : name) {
    if (at < word.size() && lower(c) == lower(word[at])) at++;
  }
  return !name.empty() && at == word.size();
}

// A difference the hash misses keeps the old positions, which still exist.
uint64_t list_hash(std::span<const uint32_t> indexes) {
  uint64_t hash = 1469598103934665603ull ^ indexes.size();
  for (uint32_t index : indexes) hash = (hash ^ index) * 1099511628211ull;
  return hash;
}

// Remembers the theme by name, since its position changes with the list, and how many rows below
// the top of the pane it stood.
struct Selection {
  std::optional<std::string_view> name;
  uint32_t distance = 0;
};

void restore_selection(ThemeBrowser& browser, const Selection& before) {
  const std::span<const uint32_t> shown = browser.filtered.view();
  browser.current = 0;
  browser.window_top = 0;
  if (!before.name) return;
  for (uint32_t p = 0; p < shown.size(); ++p) {
    if (browser.themes[shown[p]].name != *before.name) continue;
    browser.current = p;
    // With distance 4, a theme found at position 12 puts the top at 8, and one at position 2 puts
    // it at 0.
    if (shown.size() > 10) browser.window_top = p > before.distance ? p - before.distance : 0;
    return;
  }
}

Result<void> rebuild(ThemeBrowser& browser, config::Config& config, std::string_view search) {
  for (uint32_t i = 0; i < browser.themes.size(); ++i) {
    const ThemeListEntry& entry = browser.themes[i];
    // A theme that cannot be read stays in the list, judged by the default
    // background, so that its preview can say why; one dangling link must
    // not close the browser.
    if (auto r = theme_load_colors(config, browser.allocator, entry.path); !r && r.error() == Error::OutOfMemory) {
      return r;
    }
    if (!theme_color_filter_passes(browser.color_filter, config.background)) continue;
    if (!theme_search_matches(search, entry.name)) continue;
    if (auto r = tui::tui_list_append(browser.filtered, browser.allocator, i); !r) return r;
  }
  return {};
}

}  // namespace

bool theme_search_matches(std::string_view search, std::string_view name) {
  size_t at = 0;
  while (at < search.size()) {
    if (search[at] == ' ') {
      at++;
      continue;
    }
    size_t end = search.find(' ', at);
    if (end == std::string_view::npos) end = search.size();
    // Each word is searched from the start of the name, so the order of the words does not matter.
    if (!word_matches(search.substr(at, end - at), name)) return false;
    at = end;
  }
  return true;
}

Result<void> theme_filter_update(ThemeBrowser& browser) {
  Selection before;
  if (browser.filtered.size > 0) {
    // Must be read before the list is emptied below.
    before.name = browser.themes[browser.filtered.view()[browser.current]].name;
    before.distance = browser.current > browser.window_top ? browser.current - browser.window_top : 0;
  }
  const uint64_t old_hash = list_hash(browser.filtered.view());
  browser.filtered.size = 0;
  auto config = config::config_default(browser.allocator);
  if (!config) return fail(config.error());
  // The text input keeps its text in two pieces around the cursor.
  const std::string_view first = tui::text_input_before_cursor(browser.search.input);
  const std::string_view second = tui::text_input_after_cursor(browser.search.input);
  std::span<char> joined = browser.allocator.alloc_array<char>(first.size() + second.size());
  // Compared by size, not by pointer, because an empty search asks for zero bytes and that is no
  // failure.
  if (joined.size() != first.size() + second.size()) {
    config::config_deinit(*config);
    return fail(Error::OutOfMemory);
  }
  std::copy(first.begin(), first.end(), joined.begin());
  std::copy(second.begin(), second.end(), joined.begin() + ptrdiff_t(first.size()));
  Result<void> rebuilt = rebuild(browser, *config, std::string_view(joined.data(), joined.size()));
  browser.allocator.free_array(joined);
  config::config_deinit(*config);
  if (!rebuilt) return rebuilt;
  // For an unchanged list current and window_top are left exactly as they were, so typing a space
  // does not move the view.
  if (list_hash(browser.filtered.view()) != old_hash) restore_selection(browser, before);
  return {};
}

}  // namespace plinket::cli
