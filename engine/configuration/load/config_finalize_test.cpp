// Finalisation: clamps, derived values, the launch's shell and working
// directory, the click interval and the remap order.
#include "engine/configuration/load/config_finalize.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/passwd.h"
#include "engine/configuration/load/files_test_util.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/input/input_test_util.h"
#include "pkg/macos/double_click.h"

namespace plinket::config {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Finalised with the environment given, the log it wrote.
std::string finalize(TestConfig& record, std::vector<std::string> env = {"PLINKET_MAC_LAUNCH_SOURCE=app"}) {
  // Has to stay alive while the record is finalised, because config_finalize reads the environment
  // of the process. The default environment marks a desktop launch, so results do not depend on
  // where the tests are started.
  TestProcess process{std::move(env)};
  return input::test_logged([&] { EXPECT_TRUE(config_finalize(record.config)); });
}

// Covers values below, above and inside the ranges. The NaN rows show both directions of clamping:
// minimum-contrast falls to its lower bound and faint-opacity rises to its upper bound, which
// happen to be 1 in both cases. A window width of 0 has to stay 0.
TEST(ConfigFinalize, Clamps) {
  struct Case {
    std::string_view key;
    std::string_view value;
    double expected;
  } cases[] = {
      {"window-width", "5", 10},           {"window-height", "1", 4},          {"window-width", "0", 0},
      {"window-width", "80", 80},          {"unfocused-split-opacity", "0", 0.15},
      {"minimum-contrast", "0.5", 1},      {"minimum-contrast", "30", 21},     {"faint-opacity", "2", 1},
      {"faint-opacity", "nan", 1},         {"minimum-contrast", "nan", 1},     {"faint-opacity", "-1", 0},
      {"mouse-scroll-multiplier", "0", 0.01},
  };
  for (const Case& row : cases) {
    TestConfig record;
    record.load({{row.key, row.value}});
    finalize(record);
    const Config& c = record.config;
    double values[] = {double(c.window_width), double(c.window_height), c.unfocused_split_opacity, c.minimum_contrast,
                       c.faint_opacity, c.mouse_scroll_multiplier.precision};
    // Runs parallel to `values`, so a new key needs an entry at the same index in both arrays; a
    // row whose key is absent here would check nothing.
    std::string_view keys[] = {"window-width", "window-height", "unfocused-split-opacity", "minimum-contrast",
                               "faint-opacity", "mouse-scroll-multiplier"};
    for (size_t i = 0; i < std::size(keys); ++i) {
      if (keys[i] == row.key) {
        EXPECT_EQ(values[i], row.expected) << row.key << " = " << row.value;
      }
    }
    // The one setting fills two numbers, and the table above holds just the precision.
    if (row.key == "mouse-scroll-multiplier") {
      EXPECT_EQ(c.mouse_scroll_multiplier.discrete, 0.01);
    }
  }
}

// Bold has no family and takes "A", while italic keeps its own "I". The empty term and the unset
// update channel get their fallbacks, and turning link-url off empties the link list, whose single
// entry was the default.
TEST(ConfigFinalize, DerivedValues) {
  TestConfig record;
  record.load({{"font-family", "A"}, {"font-family-italic", "I"}, {"term", ""}, {"link-url", "false"}});
  finalize(record);
  EXPECT_THAT(record.config.font_family_bold.list.span(), ElementsAre("A"));
  EXPECT_THAT(record.config.font_family_italic.list.span(), ElementsAre("I"));
  EXPECT_EQ(record.config.term, "xterm-plinket");
  EXPECT_EQ(record.config.link.count, 0u);
  EXPECT_EQ(record.config.auto_update_channel, test_enum(EnumKind::auto_update_channel, "tip"));
}

// The two values lie on either side of the limit, with 5s itself no longer short. The warning is
// searched for in the log, since finalising writes other lines as well.
TEST(ConfigFinalize, QuitDelayWarning) {
  for (auto [value, warned] : {std::pair{"1s", true}, std::pair{"5s", false}}) {
    TestConfig record;
    record.load({{"quit-after-last-window-closed-delay", value}});
    std::string logged = finalize(record);
    std::string warning = "warning(config): quit-after-last-window-closed-delay is set to a very short value (1s), "
                          "which might cause problems\n";
    EXPECT_EQ(logged.find(warning) != std::string::npos, warned) << value;
  }
}

// The right-hand remaps move to the front in reverse order, so right_ctrl, loaded last, comes
// before right_alt. The left-hand ones follow as loaded, ctrl before shift.
TEST(ConfigFinalize, RightHandRemapsComeFirst) {
  TestConfig record;
  record.load({{"key-remap", "left_ctrl=super"}, {"key-remap", "right_alt=super"}, {"key-remap", "left_shift=super"},
               {"key-remap", "right_ctrl=super"}});
  finalize(record);
  std::span<const input::Mods> sources = terminal::indexed_map_keys(record.config.key_remap.entries);
  EXPECT_THAT(sources, ElementsAre(input::kModCtrl | input::kModSideCtrl, input::kModAlt | input::kModSideAlt,
                                   input::kModCtrl, input::kModShift));
  // A lookup by key has to find the new position: shift was at index 2 and is now at 3.
  EXPECT_EQ(input::key_remap_get_index(record.config.key_remap, input::kModShift), 3u);
}

// Chosen so that rounding shows: 333.3 milliseconds must come out as 334, not 333.
double third_of_a_second(void*) { return 0.3333; }

TEST(ConfigFinalize, ClickInterval) {
  // With no provider installed, the fallback of 500 is used and the log says why.
  TestConfig unknown;
  EXPECT_THAT(finalize(unknown), HasSubstr("error(os): gtk-double-click-time not available. Can't get click interval."));
  EXPECT_EQ(unknown.config.click_repeat_interval, 500u);

  macos::double_click_interval_provider_set(macos::DoubleClickIntervalProvider{third_of_a_second, nullptr});
  TestConfig asked;
  finalize(asked);
  // Finalised while the provider is still installed, which shows that a value set by the user wins
  // over the desktop's.
  TestConfig set;
  set.load({{"click-repeat-interval", "300"}});
  finalize(set);
  // The provider is shared by the whole process, so it is removed again before other tests run.
  macos::double_click_interval_provider_set(std::nullopt);
  EXPECT_EQ(asked.config.click_repeat_interval, 334u);
  EXPECT_EQ(set.config.click_repeat_interval, 300u);
}

// The expected values come from the entry of the user running the test, so the test stops if that
// entry lacks a shell or home directory.
TEST(ConfigFinalize, ShellAndWorkingDirectoryByLaunch) {
  auto entry = passwd_lookup();
  ASSERT_TRUE(entry && entry->shell && entry->home);

  // A desktop launch ignores SHELL even when it is set, and takes both the shell and the directory
  // from the user database.
  TestConfig desktop;
  std::string logged = finalize(desktop, {"PLINKET_MAC_LAUNCH_SOURCE=app", "SHELL=/bin/fromenv"});
  EXPECT_EQ(desktop.config.command->shell, *entry->shell);
  EXPECT_THAT(logged, HasSubstr("default shell src=passwd value=" + *entry->shell));
  EXPECT_EQ(desktop.config.working_directory->path, *entry->home);

  // From a terminal SHELL is used, and the working directory is inherited.
  TestConfig terminal;
  logged = finalize(terminal, {"TERM_PROGRAM=x", "SHELL=/bin/fromenv"});
  EXPECT_EQ(terminal.config.command->shell, "/bin/fromenv");
  EXPECT_THAT(logged, HasSubstr("info(config): default shell source=env value=/bin/fromenv"));
  EXPECT_EQ(terminal.config.working_directory->kind, WorkingDirectoryKind::inherit);

  // A command from the record does not prevent the home lookup for a desktop launch. The log shows
  // the command as byte values, "vi" being 118 and 105.
  TestConfig command_set;
  command_set.load({{"command", "vi"}});
  logged = finalize(command_set);
  EXPECT_EQ(command_set.config.working_directory->path, *entry->home);
  EXPECT_THAT(logged, HasSubstr("info(config): shell src=config value=.{ .shell = { 118, 105 } }"));

  // With a command set and the directory inherited there is nothing left to look up, so the log
  // must not mention the user database.
  TestConfig command_cli;
  command_cli.load({{"command", "vi"}});
  logged = finalize(command_cli, {"TERM_PROGRAM=x"});
  EXPECT_EQ(command_cli.config.working_directory->kind, WorkingDirectoryKind::inherit);
  EXPECT_EQ(logged.find("src=passwd"), std::string::npos);
}

// The directory is set explicitly, so the launch does not choose it; "~" is replaced from HOME.
TEST(ConfigFinalize, WorkingDirectoryHomeIsExpanded) {
  TestConfig record;
  record.load({{"working-directory", "~/src"}});
  finalize(record, {"PLINKET_MAC_LAUNCH_SOURCE=app", "HOME=/h"});
  EXPECT_EQ(record.config.working_directory->path, "/h/src");
}

// Each row lets one rule decide. The "app" marker and an init parent both win over a terminal and
// extra arguments; TERM_PROGRAM suffices with the program name alone, but not when it is empty;
// and without any variables a second argument is enough.
TEST(ConfigCliLaunch, ByEnvironmentAndArguments) {
  EXPECT_FALSE(config_cli_launch(EnvMap{{{"PLINKET_MAC_LAUNCH_SOURCE", "app"}, {"TERM_PROGRAM", "x"}}}, 3, false));
  EXPECT_FALSE(config_cli_launch(EnvMap{{{"TERM_PROGRAM", "x"}}}, 3, true));
  EXPECT_TRUE(config_cli_launch(EnvMap{{{"TERM_PROGRAM", "x"}}}, 1, false));
  EXPECT_FALSE(config_cli_launch(EnvMap{{{"TERM_PROGRAM", ""}}}, 1, false));
  EXPECT_TRUE(config_cli_launch(EnvMap{}, 2, false));
}

}  // namespace
}  // namespace plinket::config
