// The theme list: the dark/light rule, the order of names and what a theme
// folder contributes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cli/cli_test_util.h"
#include "engine/cli/theme_list.h"

namespace plinket::cli {
namespace {

TEST(ThemeList, LuminanceDecidesDarkOrLight) {
  struct Case {
    config::Rgb background;
    float luminance;
    bool dark;
  } cases[] = {
      {{0x80, 0x80, 0x80}, 0.502f, false},
      {{0x7f, 0x7f, 0x7f}, 0.498f, true},
      {{0, 0, 0}, 0.0f, true},
      {{0xff, 0xff, 0xff}, 1.0f, false},
      {{0xff, 0, 0}, 0.2126f, true},
      {{0, 0xff, 0}, 0.7152f, false},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(theme_luminance(c.background), c.luminance, 0.001f);
    EXPECT_EQ(theme_color_filter_passes(ThemeColorFilter::dark, c.background), c.dark);
    EXPECT_EQ(theme_color_filter_passes(ThemeColorFilter::light, c.background), !c.dark);
    EXPECT_TRUE(theme_color_filter_passes(ThemeColorFilter::all, c.background));
  }
}

TEST(ThemeList, NamesSortWithoutRegardToAsciiCase) {
  std::vector<std::string_view> names{"ABD", "abc", "ab", "Zeta", "alpha", "Ä", "B"};
  std::sort(names.begin(), names.end(), theme_name_less_than);
  // Only A-Z fold: the byte of "Ä" sorts after every ASCII letter.
  EXPECT_EQ(names, (std::vector<std::string_view>{"ab", "abc", "ABD", "alpha", "B", "Zeta", "Ä"}));
  EXPECT_FALSE(theme_name_less_than("Nord", "nord"));
  EXPECT_FALSE(theme_name_less_than("nord", "Nord"));
}

std::vector<std::string> names_of(const ThemeList& list) {
  std::vector<std::string> names;
  for (const ThemeListEntry& entry : list.entries.span()) {
    names.push_back(std::string(entry.name) + "|" + std::string(theme_location_word(entry.location)));
  }
  return names;
}

TEST(ThemeList, AFolderGivesItsFilesAndLinks) {
  test::TestHome home;
  const std::string dir = (home.root / "themes").string();
  home.write("themes/Nord", "background = #2e3440\n");
  home.write("themes/.DS_Store", "");
  home.write("themes/sub/inner", "");
  std::filesystem::create_symlink(home.root / "themes/Nord", home.root / "themes/linked");
  ::mkfifo((home.root / "themes/pipe").c_str(), 0600);
  const int err = memfd_create("err", MFD_CLOEXEC);

  ThemeList list;
  ASSERT_TRUE(theme_list_add_dir(list, err, dir + "/", ThemeLocation::resources));
  // A missing folder adds nothing and says nothing.
  ASSERT_TRUE(theme_list_add_dir(list, err, (home.root / "missing").string(), ThemeLocation::user));
  // A file where a folder should be is reported and skipped.
  const std::string not_a_dir = home.write("plain-file", "x");
  ASSERT_TRUE(theme_list_add_dir(list, err, not_a_dir, ThemeLocation::user));
  theme_list_sort(list);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"linked|resources", "Nord|resources"}));
  // One "/" between folder and name even when the folder ends in one.
  EXPECT_EQ(list.entries[1].path, dir + "/Nord");
  EXPECT_EQ(test::read_all(err), "error trying to open " + not_a_dir + ": error.NotDir\n");
  theme_list_deinit(list);
  close(err);
}

TEST(ThemeList, ColoursAreLoadedFromTheDefaultsEachTime) {
  test::TestHome home;
  const std::string light = home.write("light", "background = #ffffff\n");
  const std::string unset = home.write("unset", "palette = 1=#ff0000\n");
  const std::string empty = home.write("empty", "");
  auto config = config::config_default(c_allocator());
  ASSERT_TRUE(config);
  ASSERT_TRUE(theme_load_colors(*config, c_allocator(), light));
  EXPECT_EQ(config->background, (config::Rgb{0xff, 0xff, 0xff}));
  // A theme without a background is judged by the default, not the theme before it.
  ASSERT_TRUE(theme_load_colors(*config, c_allocator(), unset));
  EXPECT_EQ(config->background, config::config_default_image().background);
  EXPECT_TRUE(theme_load_colors(*config, c_allocator(), empty));
  EXPECT_EQ(theme_load_colors(*config, c_allocator(), (home.root / "missing").string()).error(), Error::FileNotFound);
  config::config_deinit(*config);
}

}  // namespace
}  // namespace plinket::cli
