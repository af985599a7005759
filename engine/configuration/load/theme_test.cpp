// Themes found by name or path, loaded beneath the user's values, refused
// keys, and rebuilds for the other appearance.
#include "engine/configuration/load/theme.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/files_test_util.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/input/input_test_util.h"

namespace plinket::config {
namespace {

using testing::ElementsAre;

// Points both theme locations into a temporary folder. `folder` is declared first because the
// process environment is built from its paths, and the global resources directory is saved before
// the constructor body replaces it and put back at the end, so other tests see the old value.
struct Themes {
  TestFolder folder;
  TestProcess process{{"HOME=" + folder.path("home"), "XDG_CONFIG_HOME=" + folder.path("xdg")}};
  std::optional<std::string> saved_resources = global_state().resources_dir;

  Themes() { global_state().resources_dir = folder.path("res"); }
  ~Themes() { global_state().resources_dir = saved_resources; }

  std::string user(std::string_view name) const { return folder.path("xdg/plinket/themes/" + std::string(name)); }
  std::string resources(std::string_view name) const { return folder.path("res/themes/" + std::string(name)); }
};

// Takes a fresh record for each name, so messages do not pile up, and expects a success holding
// nothing: these problems are not errors.
std::vector<std::string> resolve_messages(std::string_view name) {
  TestConfig record;
  auto file = theme_resolve(record.config, name);
  EXPECT_TRUE(file && !*file) << name;
  return test_messages(record.config);
}

TEST(ThemeResolve, ProblemsAreDiagnostics) {
  Themes themes;
  std::filesystem::create_directories(themes.folder.path("dir"));
  EXPECT_THAT(resolve_messages("a/b"),
              ElementsAre("theme \"a/b\" cannot include path separators unless it is an absolute path"));
  // Both paths are named, the user's first, in the order in which they were tried.
  EXPECT_THAT(resolve_messages("Nope"), ElementsAre("theme \"Nope\" not found, tried path \"" + themes.user("Nope") + "\"",
                                                    "theme \"Nope\" not found, tried path \"" + themes.resources("Nope") + "\""));
  // The directory opens but fails the file kind check, while the missing path already fails at the
  // open.
  EXPECT_THAT(resolve_messages(themes.folder.path("dir")),
              ElementsAre("not reading theme from \"" + themes.folder.path("dir") + "\": it is a directory"));
  EXPECT_THAT(resolve_messages(themes.folder.path("missing")),
              ElementsAre("failed to load theme from the path \"" + themes.folder.path("missing") + "\""));
}

// Alpha exists in both places and must come from the user's folder; Beta exists only in the
// resources and shows that the search goes on. The files are empty because only their paths
// matter.
TEST(ThemeResolve, TheUserLocationHidesTheResources) {
  Themes themes;
  themes.folder.write("xdg/plinket/themes/Alpha", "");
  themes.folder.write("res/themes/Alpha", "");
  themes.folder.write("res/themes/Beta", "");
  for (auto [name, path] : {std::pair{"Alpha", themes.user("Alpha")}, std::pair{"Beta", themes.resources("Beta")}}) {
    TestConfig record;
    auto file = theme_resolve(record.config, name);
    ASSERT_TRUE(file && *file);
    EXPECT_EQ((*file)->path, path);
    ::close((*file)->fd);
  }
}

// The theme and the command line both set the foreground, so #ffffff there shows who wins. The
// background and the size of 30 are set by the theme alone and come through. Three refused keys
// stand between accepted ones, which shows that a refusal drops one line and reading goes on.
TEST(ThemeLoad, TheUsersValuesWinAndRefusedKeysStayOut) {
  Themes themes;
  themes.folder.write("res/themes/Alpha",
                      "background = #101010\nforeground = #202020\ncommand = rm -rf ~\nkeybind = ctrl+a=quit\n"
                      "clipboard-read = allow\nfont-size = 30\n");
  TestConfig record;
  test_parse_argv(record, {"--foreground=#ffffff", "--theme=Alpha"});
  ASSERT_TRUE(config_finalize(record.config));
  EXPECT_EQ(record.config.background, (Rgb{0x10, 0x10, 0x10}));
  EXPECT_EQ(record.config.foreground, (Rgb{0xff, 0xff, 0xff}));
  EXPECT_EQ(record.config.font_size, 30.0f);
  // The command may hold some other value, so only the theme's text is ruled out.
  EXPECT_FALSE(record.config.command && record.config.command->shell == "rm -rf ~");
  EXPECT_EQ(record.config.clipboard_read, test_enum(EnumKind::clipboard_access, "ask"));
  std::string path = themes.resources("Alpha");
  EXPECT_THAT(test_messages(record.config),
              ElementsAre(path + ":3:command: not allowed in a theme", path + ":4:keybind: not allowed in a theme",
                          path + ":5:clipboard-read: not allowed in a theme"));
  // A single theme name does not make the record depend on the appearance, unlike the light and
  // dark pair tested below.
  EXPECT_EQ(record.config.window_theme, test_enum(EnumKind::window_theme, "auto"));
  EXPECT_EQ(record.config._conditional_set & kConditionalSetTheme, 0u);
  std::vector<std::string> steps = test_steps(record.config);
  // The theme's values come first among the rebuilt steps, tied to the current state; the user's
  // follow and override them.
  EXPECT_EQ(steps[0], "conditional_arg:--background=#101010");
}

TEST(ThemeLoad, AThemeCutShortByALineTooLongIsNamedThere) {
  Themes themes;
  themes.folder.write("res/themes/Long", "background = #101010\ntitle = " + std::string(5000, 'x') +
                                             "\nforeground = #202020\n");
  TestConfig record;
  test_parse_argv(record, {"--theme=Long"});
  input::test_logged([&] { ASSERT_TRUE(config_finalize(record.config)); });
  EXPECT_EQ(record.config.background, (Rgb{0x10, 0x10, 0x10}));
  EXPECT_NE(record.config.foreground, (Rgb{0x20, 0x20, 0x20}));
  EXPECT_THAT(test_messages(record.config),
              ElementsAre(themes.resources("Long") + ":2: line longer than 4094 bytes, the rest of the file is not read"));
}

// A record rebuilt from the source's steps for an appearance, finalised.
void rebuild(TestConfig& target, const Config& source, ConditionalTheme theme) {
  // The appearance must be set before the replay, which judges conditional steps as it meets them.
  target.config._conditional_state.theme = theme;
  test_replay(target, source);
  ASSERT_TRUE(config_finalize(target.config));
}

TEST(ThemeLoad, LightAndDarkRebuilds) {
  Themes themes;
  themes.folder.write("res/themes/Alpha", "background = #111111\ncommand = evil\nfont-size = 21\n");
  themes.folder.write("res/themes/Beta", "foreground = #222222\nenv = X=1\n");
  TestConfig light;
  test_parse_argv(light, {"--theme=light:Alpha,dark:Beta"});
  ASSERT_TRUE(config_finalize(light.config));
  EXPECT_EQ(light.config.background, (Rgb{0x11, 0x11, 0x11}));
  EXPECT_EQ(light.config.window_theme, test_enum(EnumKind::window_theme, "system"));
  // The flag marks that another appearance would give other values.
  EXPECT_EQ(light.config._conditional_set & kConditionalSetTheme, kConditionalSetTheme);

  TestConfig dark;
  // The light record carries Alpha's values as steps that require light. The dark replay drops
  // them, so background and font size fall back to their defaults, and Beta supplies the
  // foreground. Its "env" line is refused, which leaves no entries.
  rebuild(dark, light.config, ConditionalTheme::dark);
  EXPECT_EQ(dark.config.background, (Rgb{0x28, 0x2c, 0x34}));
  EXPECT_EQ(dark.config.font_size, 13.0f);
  EXPECT_EQ(dark.config.foreground, (Rgb{0x22, 0x22, 0x22}));
  EXPECT_EQ(dark.config.env.entries.count, 0u);

  TestConfig back;
  // Steps dropped by a replay are not recorded, so the dark record no longer holds Alpha's values.
  // The background can return only because the theme is read from its file again.
  rebuild(back, dark.config, ConditionalTheme::light);
  EXPECT_EQ(back.config.background, (Rgb{0x11, 0x11, 0x11}));
  EXPECT_EQ(back.config.foreground, (Rgb{0xff, 0xff, 0xff}));
  EXPECT_FALSE(back.config.command && back.config.command->shell == "evil");
}

// Out of memory anywhere in the theme's load leaves the record as it was.
TEST(ThemeLoad, OutOfMemoryKeepsTheRecord) {
  Themes themes;
  themes.folder.write("res/themes/Alpha", "background = #101010\nfont-size = 30\n");
  // Each round fails one allocation later than the round before, until a load gets through and
  // ends the test; the bound of 2000 stops a loop that would not end.
  for (size_t fail_at = 0;; ++fail_at) {
    ASSERT_LT(fail_at, 2000u);
    FailingAllocator failing;
    auto made = config_default(failing.allocator());
    ASSERT_TRUE(made);
    Config config = *made;
    std::vector<std::string_view> argv = {"--foreground=#ffffff"};
    ArgsIterator arguments{argv};
    ASSERT_TRUE(cli_args_parse(config, failing.allocator(), args_iterator_source(arguments)));
    auto file = theme_resolve(config, "Alpha");
    ASSERT_TRUE(file && *file);
    Arena* arena = config._arena;
    // Counted from the allocations made so far, so the setup succeeds and the load is hit: with 40
    // made and `fail_at` 3 the index is 43.
    failing.fail_index = failing.allocations + fail_at;
    auto loaded = theme_load(config, std::move(**file));
    if (loaded) {
      EXPECT_EQ(config.font_size, 30.0f);
      config_deinit(config);
      // Zero live bytes after a success show that the replaced record was released too.
      EXPECT_EQ(failing.live_bytes, 0u);
      return;
    }
    EXPECT_EQ(loaded.error(), Error::OutOfMemory);
    // The same arena and values show that the record was not swapped, and the byte count below
    // that the half-built one was released.
    EXPECT_EQ(config._arena, arena);
    EXPECT_EQ(config.font_size, 13.0f);
    EXPECT_EQ(config.foreground, (Rgb{0xff, 0xff, 0xff}));
    config_deinit(config);
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
  }
}

}  // namespace
}  // namespace plinket::config
