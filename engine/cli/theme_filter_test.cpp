// The browser's filter: which names a search finds, and where the
// selection goes when the list changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/cli/theme_browser_test_util.h"
#include "engine/cli/theme_filter.h"

namespace plinket::cli {
namespace {

TEST(ThemeFilter, SearchWordsMatchNamesInOrder) {
  struct Case {
    std::string_view search;
    std::string_view name;
    bool matches;
  } cases[] = {
      {"", "Dracula", true},
      {"   ", "Dracula", true},
      {"sd", "Solarized Dark", true},
      {"SD", "Solarized Dark Higher Contrast", true},
      {"sd", "Dracula", false},
      {"dar sol", "Solarized Dark", true},
      {"sol  dar", "Solarized Dark Higher Contrast", true},
      {"dar xyz", "Solarized Dark", false},
      {"ds", "Solarized Dark", false},  // letters in the name's order only
      {"a\tb", "a\tb", true},           // a tab belongs to the word
      {"a\tb", "ab", false},
      {"é", "Émeraude", false},  // no folding beyond A-Z
      {"é", "thé", true},
      {"a", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(theme_search_matches(c.search, c.name), c.matches) << c.search << " / " << c.name;
}

// A browser over named themes whose files set the given backgrounds.
struct Fixture : test::ThemeBrowserFixture {
  explicit Fixture(const Themes& backgrounds) : ThemeBrowserFixture(files(backgrounds)) {}
  static Themes files(Themes themes) {
    for (auto& [name, text] : themes) text = "background = " + text + "\n";
    return themes;
  }

  void search(std::string_view text) {
    tui::text_input_move_end(browser.search.input);
    tui::text_input_delete_to_start(browser.search.input);
    ASSERT_TRUE(tui::text_input_insert_slice(browser.search.input, text));
    ASSERT_TRUE(theme_filter_update(browser));
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (uint32_t i : browser.filtered.view()) out.push_back(names[i]);
    return out;
  }
};

TEST(ThemeFilter, ColourFilterAndSearchTogether) {
  Fixture f({{"Dracula", "#282a36"}, {"Paper", "#f8f8f8"}, {"Solarized Dark", "#002b36"},
             {"Solarized Light", "#fdf6e3"}, {"grey80", "#808080"}, {"grey7f", "#7f7f7f"}});
  f.search("");
  EXPECT_EQ(f.shown().size(), 6u);
  f.browser.color_filter = ThemeColorFilter::dark;
  f.search("");
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"Dracula", "Solarized Dark", "grey7f"}));
  f.search("sol");
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"Solarized Dark"}));
  f.browser.color_filter = ThemeColorFilter::light;
  f.search("sol");
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"Solarized Light"}));
}

TEST(ThemeFilter, SelectionFollowsTheSelectedTheme) {
  // 40 themes; "o" finds twelve of them, Nord fifth.
  std::vector<std::pair<std::string, std::string>> themes;
  for (int i = 0; i < 40; ++i) {
    const bool found = i == 2 || i == 8 || i == 14 || i == 20 || (i > 30 && i < 38);
    themes.push_back({i == 30 ? "Nord" : (found ? "o" : "z") + std::to_string(100 + i), "#000000"});
  }
  Fixture f(themes);
  f.search("");
  f.browser.current = 30;
  f.browser.window_top = 25;
  f.search("o");
  EXPECT_EQ(f.shown().size(), 12u);
  EXPECT_EQ(f.browser.current, 4u);
  EXPECT_EQ(f.browser.window_top, 0u);  // max(0, 4 - 5)

  // Back to all: Nord at 30 again, four rows below the top as before.
  f.search("");
  EXPECT_EQ(f.browser.current, 30u);
  EXPECT_EQ(f.browser.window_top, 26u);

  // A list of ten or fewer always starts at the top.
  f.browser.window_top = 28;
  f.search("nd");
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"Nord"}));
  EXPECT_EQ(f.browser.current, 0u);
  EXPECT_EQ(f.browser.window_top, 0u);

  // An unchanged list leaves both exactly as they were.
  f.search("");
  f.browser.current = 17;
  f.browser.window_top = 3;
  f.search("   ");
  EXPECT_EQ(f.browser.current, 17u);
  EXPECT_EQ(f.browser.window_top, 3u);

  // The selected theme filtered out: the first entry, at the top.
  f.search("z13");
  EXPECT_EQ(f.browser.current, 0u);
  EXPECT_EQ(f.browser.window_top, 0u);
}

// An unreadable theme is judged by the default background, which is dark,
// so its preview can say what went wrong.
TEST(ThemeFilter, AnUnreadableThemeStaysInTheList) {
  Fixture f(Fixture::Themes{{"Dracula", "#282a36"}, {"Nord", "#2e3440"}, {"Paper", "#f8f8f8"}});
  f.move_file(0, (f.home.root / "gone").string());
  f.browser.color_filter = ThemeColorFilter::dark;
  ASSERT_TRUE(theme_filter_update(f.browser));
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"Dracula", "Nord"}));
  f.browser.color_filter = ThemeColorFilter::light;
  ASSERT_TRUE(theme_filter_update(f.browser));
  EXPECT_EQ(f.shown(), std::vector<std::string>{"Paper"});
}

TEST(ThemeFilter, RunningOutOfMemoryAnywhereLeavesNothingBehind) {
  Fixture f(Fixture::Themes{{"Dracula", "#282a36"}, {"Paper", "#f8f8f8"}, {"Nord", "#2e3440"}});
  tui::tui_list_free(f.browser.filtered, f.browser.allocator);
  FailingAllocator failing;
  f.browser.allocator = failing.allocator();
  for (size_t fail_at = 0;; ++fail_at) {
    failing.fail_index = fail_at;
    failing.allocations = 0;
    const Result<void> updated = theme_filter_update(f.browser);
    tui::tui_list_free(f.browser.filtered, f.browser.allocator);
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
    if (updated) break;
    ASSERT_EQ(updated.error(), Error::OutOfMemory) << fail_at;
    ASSERT_LT(fail_at, 10000u);
  }
}

}  // namespace
}  // namespace plinket::cli
