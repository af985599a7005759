// A theme browser over theme files a test writes, with no terminal: for
// the tests of the filter and of the drawing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/cli/cli_test_util.h"
#include "engine/cli/theme_browser.h"

namespace plinket::cli::test {

// Each theme is a name and its file's text; all of them are shown until
// the test filters.
struct ThemeBrowserFixture {
  using Themes = std::vector<std::pair<std::string, std::string>>;

  TestHome home;
  std::vector<std::string> paths;
  std::vector<std::string> names;
  std::vector<ThemeListEntry> entries;
  ThemeBrowser browser;

  explicit ThemeBrowserFixture(const Themes& themes) {
    for (const auto& [name, text] : themes) {
      names.push_back(name);
      paths.push_back(home.write("themes/" + name, text));
    }
    for (size_t i = 0; i < themes.size(); ++i) {
      entries.push_back({paths[i], names[i], ThemeLocation::user});
      (void)tui::tui_list_append(browser.filtered, browser.allocator, uint32_t(i));
    }
    browser.themes = entries;
  }
  ~ThemeBrowserFixture() { theme_browser_free(browser); }
  ThemeBrowserFixture(const ThemeBrowserFixture&) = delete;
  ThemeBrowserFixture& operator=(const ThemeBrowserFixture&) = delete;

  // Points entry i at another file, which may not exist.
  void move_file(size_t i, std::string path) {
    paths[i] = std::move(path);
    entries[i].path = paths[i];
  }
};

}  // namespace plinket::cli::test
