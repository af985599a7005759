// Arguments into a record: settings, diagnostics with their exact texts,
// the -e command rule, compatibility handlers and recorded steps.
#include "engine/configuration/load/cli_args.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/input/input_test_util.h"

namespace plinket::config {
namespace {

using testing::ElementsAre;

// An action word such as "+list-fonts" leaves neither a diagnostic nor a step, yet it still takes
// up a position: "foo" is the third argument, so its message reads "cli:3".
TEST(CliArgsParse, SkipsActionsAndReportsTheRest) {
  TestConfig record;
  test_parse_argv(record, {"+list-fonts", "--font-size=13", "foo"});
  EXPECT_EQ(record.config.font_size, 13.0f);
  EXPECT_THAT(test_messages(record.config), ElementsAre("cli:3:foo: invalid field"));
  // The argument that failed is recorded as well, so a replay meets it again and not just the
  // settings that were applied.
  EXPECT_THAT(test_steps(record.config), ElementsAre("arg:--font-size=13", "arg:foo"));
}

// A message is the position, then the key if there is one, then the text. "--" has an empty key,
// so that part drops out, while "-" lacks the two dashes and is shown whole as an invalid field.
// The row with raw bytes gives its length by hand, because a plain literal would end at the zero
// byte; such bytes are shown escaped.
TEST(CliArgsParse, MessagesByError) {
  struct Case {
    std::string_view argument;
    std::string_view message;
  } cases[] = {
      {"--", "cli:1: unknown field"},
      {"-", "cli:1:-: invalid field"},
      {"--nosuch=1", "cli:1:nosuch: unknown field"},
      {"--font-size", "cli:1:font-size: value required"},
      {"--font-size=abc", "cli:1:font-size: invalid value \"abc\""},
      {"--cursor-style=x", "cli:1:cursor-style: invalid value \"x\", valid values are: bar, block, underline, block_hollow"},
      {"--scrollbar", "cli:1:scrollbar: value required, valid values are: system, never"},
      {"--palette=256=red", "cli:1:palette: invalid value \"256=red\": the palette index must be between 0 and 255"},
      {"--link=x", "cli:1:link: unknown error error.NotImplemented"},
      {std::string_view("--\xff\x00\x01=1", 6), "cli:1:\\xff\\x00\\x01: unknown field"},
  };
  // A new record for each row keeps the position at 1 and the list of messages to the row's own.
  for (const Case& row : cases) {
    TestConfig record;
    test_parse_argv(record, {row.argument});
    EXPECT_THAT(test_messages(record.config), ElementsAre(row.message)) << row.argument;
  }
}

// A number no terminal can be drawn with is named with its range and the
// key keeps its earlier value, as do the keys after it.
TEST(CliArgsParse, NumbersOutsideTheirRangeAreNamedAndLeaveTheKeyAsItWas) {
  // The accepted range includes both ends, 1 and 255. NaN and infinity are refused like any number
  // outside it, as are 1e40 and 1e-50, which are too large and too small for a float. "0x10"
  // passes, so hexadecimal is read too.
  struct Case {
    std::string_view value;
    bool refused;
  } cases[] = {
      {"0", true}, {"-12", true}, {"nan", true}, {"-inf", true}, {"256", true},
      {"1e40", true}, {"1e-50", true}, {"1", false}, {"255", false}, {"0x10", false},
  };
  for (const Case& row : cases) {
    TestConfig record;
    std::string argument = "--font-size=" + std::string(row.value);
    // The value under test sits between settings with known results. The 9 before it differs from
    // the starting 13, so a kept value can be told from a reset one; the bad cursor-opacity after
    // it must be reported at position 3, and the last setting shows that parsing goes on after
    // both.
    test_parse_argv(record, {"--font-size=9", argument, "--cursor-opacity=1e400", "--background-opacity=0.5"});
    std::vector<std::string> messages = test_messages(record.config);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty()) << row.value;
    EXPECT_EQ(messages.back(), "cli:3:cursor-opacity: invalid value \"1e400\": must be between 0 and 1");
    EXPECT_EQ(record.config.cursor_opacity, 1.0);
    EXPECT_EQ(record.config.background_opacity, 0.5);
    // The last message was checked above, so passing it back in here checks that there are exactly
    // two, in argument order.
    if (row.refused) {
      EXPECT_THAT(messages, ElementsAre("cli:2:font-size: invalid value \"" + std::string(row.value) +
                                            "\": must be between 1 and 255",
                                        messages.back()));
      EXPECT_EQ(record.config.font_size, 9.0f) << row.value;
    } else {
      // The one message left is the one for cursor-opacity.
      EXPECT_EQ(messages.size(), 1u) << row.value;
      EXPECT_NE(record.config.font_size, 9.0f) << row.value;
    }
  }
}

// A value has to follow "=" within the same argument. "--font-size" alone therefore lacks its
// value, and "12" is taken as a separate argument that is no field, giving two diagnostics at
// positions 1 and 2.
TEST(CliArgsParse, AValueIsNoArgumentOfItsOwn) {
  TestConfig record;
  test_parse_argv(record, {"--font-size", "12"});
  EXPECT_THAT(test_messages(record.config), ElementsAre("cli:1:font-size: value required", "cli:2:12: invalid field"));
  EXPECT_EQ(record.config.font_size, 13.0f);
}

// With nothing after "-e" the diagnostic carries a position but no key, and the command stays
// unset. The step "dash_e" is recorded all the same, so a replay comes to the same diagnostic.
TEST(CliArgsParse, DashEWithoutCommand) {
  TestConfig record;
  test_parse_argv(record, {"--font-size=9", "-e"});
  EXPECT_THAT(test_messages(record.config), ElementsAre("cli:2: missing command after -e"));
  EXPECT_FALSE(record.config.initial_command);
  EXPECT_THAT(test_steps(record.config), ElementsAre("arg:--font-size=9", "dash_e"));
}

// After "-e" a word that looks like a setting is part of the command, so font-size stays at 13.
// The action word is dropped here too, which leaves "vim" and "--font-size=9".
TEST(CliArgsParse, DashETakesTheRestAsTheCommand) {
  TestConfig record;
  test_parse_argv(record, {"--quit-after-last-window-closed-delay=1s", "--shell-integration=zsh", "--gtk-single-instance=true",
                           "-e", "vim", "+list-fonts", "--font-size=9"});
  const Config& config = record.config;
  ASSERT_TRUE(config.initial_command);
  EXPECT_EQ(config.initial_command->kind, CommandKind::direct);
  EXPECT_THAT(config.initial_command->direct, ElementsAre("vim", "--font-size=9"));
  EXPECT_EQ(config.font_size, 13.0f);
  // The command also overrides settings given before it: single instance goes from true to false,
  // the one second delay is removed while quitting after the last window is turned on, and shell
  // integration goes from zsh back to detect.
  EXPECT_EQ(config.gtk_single_instance, test_enum(EnumKind::gtk_single_instance, "false"));
  EXPECT_TRUE(config.quit_after_last_window_closed);
  EXPECT_FALSE(config.quit_after_last_window_closed_delay);
  EXPECT_EQ(config.shell_integration, test_enum(EnumKind::shell_integration, "detect"));
  EXPECT_TRUE(test_messages(config).empty());
  EXPECT_THAT(test_steps(config), ElementsAre("arg:--quit-after-last-window-closed-delay=1s",
                                              "arg:--shell-integration=zsh", "arg:--gtk-single-instance=true",
                                              "dash_e", "arg:vim", "arg:--font-size=9"));

  // An explicit "none" for shell integration is the exception and survives "-e".
  TestConfig none;
  test_parse_argv(none, {"--shell-integration=none", "-e", "vim"});
  EXPECT_EQ(none.config.shell_integration, test_enum(EnumKind::shell_integration, "none"));
}

// An old value or key that a handler accepts ends in an info line in the log and no diagnostic.
// Here "true" is no longer a value of copy-on-select, and the handler stores "primary" for it.
TEST(CliArgsParse, CompatibilityHandlersInsteadOfDiagnostics) {
  TestConfig record;
  std::string logged = input::test_logged([&] { test_parse_argv(record, {"--copy-on-select=true"}); });
  EXPECT_EQ(record.config.copy_on_select, test_enum(EnumKind::copy_on_select, "primary"));
  EXPECT_EQ(logged,
            "info(cli): compatibility handler for copy-on-select handled error, you may be using a deprecated field: "
            "error.InvalidValue\n");
  EXPECT_TRUE(test_messages(record.config).empty());

  // In this case the key itself is unknown, hence InvalidField in the log where the first case had
  // InvalidValue.
  logged = input::test_logged([&] { test_parse_argv(record, {"--bold-is-bright"}); });
  EXPECT_EQ(logged,
            "info(cli): compatibility handler for bold-is-bright handled error, you may be using a deprecated field: "
            "error.InvalidField\n");

  // A renamed key passes its value on to the new key. When that value is bad, the log names the
  // new key and the real error, while the diagnostic calls the key as written an unknown field.
  TestConfig renamed;
  logged = input::test_logged([&] { test_parse_argv(renamed, {"--background-blur-radius=bad"}); });
  EXPECT_EQ(logged, "warning(cli): error parsing renamed field background-blur: error.InvalidValue\n");
  EXPECT_THAT(test_messages(renamed.config), ElementsAre("cli:1:background-blur-radius: unknown field"));
}

// The record had no arena: a failed call leaves it as it was.
TEST(CliArgsParse, OutOfMemoryReleasesTheArenaItMade) {
  // Each round lets one later allocation fail, until a round gets through without a failure. That
  // covers every allocation of the parse in turn, and the bound of 200 ends the test if success
  // never comes.
  for (size_t fail_at = 0;; ++fail_at) {
    ASSERT_LT(fail_at, 200u);
    FailingAllocator failing;
    failing.fail_index = fail_at;
    // A plain record has no arena, which is what obliges the failed call to release the one it
    // makes.
    Config config;
    std::vector<std::string_view> arguments = {"--font-size=13", "foo", "-e", "vim"};
    ArgsIterator iterator{arguments};
    auto parsed = cli_args_parse(config, failing.allocator(), args_iterator_source(iterator));
    if (parsed) {
      EXPECT_EQ(config.font_size, 13.0f);
      // On success the arena belongs to the record, so the caller has to release it before the
      // byte count can return to zero.
      config_deinit(config);
      EXPECT_EQ(failing.live_bytes, 0u);
      return;
    }
    EXPECT_EQ(parsed.error(), Error::OutOfMemory);
    EXPECT_EQ(config._arena, nullptr);
    EXPECT_EQ(config._replay_steps.count, 0u);
    // Zero is the value of an untouched record; not even the default of 13 may remain after the
    // failure.
    EXPECT_EQ(config.font_size, 0.0f);
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
  }
}

}  // namespace
}  // namespace plinket::config
