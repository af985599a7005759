/*
 * Checks the action runner from the outside, by its status or error and by the bytes on both
 * outputs. run goes through cli_run_detected_action, so a help request comes back as a printed
 * text with status 0, while option errors come back as errors that print nothing. The closed-pipe
 * test builds its own context, and the last test calls cli_entry_status directly. Several
 * expectations are exact counts that must change together with the lists they measure.
 */
#include "engine/cli/cli_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cli/cli_help_text.h"
#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

using test::capture;
using test::Captured;

Captured run(CliAction action, std::vector<const char*> arguments) {
  return capture(std::move(arguments), [&](const CliContext& c) { return cli_run_detected_action(action, c); });
}

// A line counts once its line feed is found, so text after the last one is dropped: "a\n\nb" gives
// "a" and "".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

// __VERSION__ is joined in when this test is compiled, so the engine and the test must be built by
// the same compiler for the block to match.
constexpr std::string_view kVersionBlock =
    "Plinket 1.4.1-dev\n"
    "\n"
    "Version\n"
    "  - version: 1.4.1-dev\n"
    "  - channel: tip\n"
    "Build Config\n"
    "  - gcc version   : " __VERSION__ "\n"
    "  - build mode    : .fast\n"
    "  - app runtime   : .none\n"
    "  - font engine   : .freetype\n"
    "  - renderer      : renderer.generic.Renderer(renderer.OpenGL)\n"
    "  - libmurl       : epoll\n";

// The action comes from the first column and not from the arguments, so its "+" word may be
// missing, as in "--docs --help".
TEST(CliRun, StatusAndBytesOfEachAction) {
  struct Case {
    CliAction action;
    std::vector<const char*> arguments;
    uint8_t status;
    std::string_view out;
  } cases[] = {
      {CliAction::version, {"+version"}, 0, kVersionBlock},
      // The version ignores its arguments, but for a request of its help.
      {CliAction::version, {"+version", "--bogus", "extra"}, 0, kVersionBlock},
      {CliAction::version, {"+version", "--bogus", "--help"}, 0, cli_help_text(CliAction::version)},
      {CliAction::list_actions, {"+list-actions", "-h"}, 0, cli_help_text(CliAction::list_actions)},
      {CliAction::list_actions, {"--docs", "--help"}, 0, cli_help_text(CliAction::list_actions)},
      {CliAction::list_fonts, {"+list-fonts", "--help"}, 0, cli_help_text(CliAction::list_fonts)},
      {CliAction::list_keybinds, {"--plain", "-h"}, 0, cli_help_text(CliAction::list_keybinds)},
  };
  for (const Case& c : cases) {
    Captured got = run(c.action, c.arguments);
    // Must be an ASSERT: the next line dereferences the result, which holds no status when the
    // action failed.
    ASSERT_TRUE(got.result) << cli_action_name(c.action);
    EXPECT_EQ(*got.result, c.status) << cli_action_name(c.action);
    EXPECT_EQ(got.out, c.out) << cli_action_name(c.action);
    EXPECT_EQ(got.err, "");
  }
}

// For list_actions the first bad option decides: "--bogus --help" is InvalidField and not a help
// text, unlike the same pair given to the version. A word without its dashes, such as "plain", is
// an unknown field.
TEST(CliRun, OptionErrorsPrintNothing) {
  struct Case {
    CliAction action;
    std::vector<const char*> arguments;
    Error error;
  } cases[] = {
      {CliAction::help, {"+help", "--bogus"}, Error::InvalidField},
      {CliAction::help, {"--help=maybe"}, Error::InvalidValue},
      {CliAction::list_actions, {"--doc"}, Error::InvalidField},
      {CliAction::list_actions, {"--bogus", "--help"}, Error::InvalidField},
      {CliAction::list_actions, {"--docs=yes"}, Error::InvalidValue},
      {CliAction::list_fonts, {"--family"}, Error::ValueRequired},
      {CliAction::list_fonts, {"--bold=yes"}, Error::InvalidValue},
      {CliAction::list_fonts, {"--size=3"}, Error::InvalidField},
      {CliAction::list_fonts, {"family=x"}, Error::InvalidField},
      {CliAction::list_keybinds, {"--plain=yes"}, Error::InvalidValue},
      {CliAction::list_keybinds, {"plain"}, Error::InvalidField},
      {CliAction::crash_report, {"--newest"}, Error::InvalidField},
  };
  for (const Case& c : cases) {
    Captured got = run(c.action, c.arguments);
    ASSERT_FALSE(got.result) << cli_action_name(c.action);
    EXPECT_EQ(got.result.error(), c.error) << cli_action_name(c.action);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
  }
}

TEST(CliRun, HelpListsEveryActionInIdOrder) {
  // "--help=false" lists the actions too, while "--help=maybe" in the test above is an error.
  for (auto arguments : {std::vector<const char*>{"+help"}, {"-h"}, {"--help"}, {"--help=false"}}) {
    Captured got = run(CliAction::help, arguments);
    ASSERT_TRUE(got.result);
    EXPECT_EQ(*got.result, 0);
    std::vector<std::string> lines = lines_of(got.out);
    constexpr size_t kUsage = 19;
    ASSERT_EQ(lines.size(), kUsage + 19u + 3u);
    EXPECT_EQ(lines[0], "Usage: plinket [+action] [options]");
    EXPECT_EQ(lines[kUsage - 2], "Available actions:");
    EXPECT_EQ(lines[kUsage], "  +version");
    EXPECT_EQ(lines[kUsage + 1], "  +help");
    EXPECT_EQ(lines[kUsage + 18], "  +toggle-quick-terminal");
    EXPECT_EQ(lines[kUsage + 19], "");
    EXPECT_EQ(lines[kUsage + 21], "where `<action>` is one of actions listed above.");
    // What it says is there is there.
    EXPECT_NE(got.out.find("run `plinket +show-config --default --docs`."), std::string::npos);
    EXPECT_EQ(got.out.find("src/config"), std::string::npos);
  }
}

// An action's help is where its user learns its options: each option the
// action takes is named there.
TEST(CliRun, EachHelpTextNamesEveryOptionItsActionTakes) {
  struct Case {
    CliAction action;
    std::vector<std::string_view> options;
  } cases[] = {
      {CliAction::list_fonts, {"--family", "--style", "--bold", "--italic"}},
      {CliAction::list_keybinds, {"--default", "--docs", "--plain"}},
      {CliAction::list_themes, {"--color", "--plain", "--path"}},
      {CliAction::list_colors, {"--plain"}},
      {CliAction::list_actions, {"--docs"}},
      {CliAction::ssh, {"--forward-env", "--terminfo", "--cache", "--ssh", "--verbose"}},
      {CliAction::ssh_cache, {"--clear", "--add", "--remove", "--prune"}},
      {CliAction::show_config, {"--default", "--changes-only", "--docs", "--no-pager"}},
      {CliAction::explain_config, {"--option", "--keybind", "--no-pager"}},
      {CliAction::validate_config, {"--config-file"}},
      {CliAction::show_face, {"--cp", "--string", "--style", "--presentation"}},
      {CliAction::new_window, {"--class", "--command", "--working-directory", "--title"}},
      {CliAction::new_tab, {"--class", "--command", "--working-directory", "--title", "--surface-id"}},
  };
  for (const Case& c : cases) {
    const std::string_view text = cli_help_text(c.action);
    for (std::string_view option : c.options) {
      // The backtick ties the match to the start of a quoted option; nothing is asked of what
      // follows, so "`--cp=" counts as naming "--cp".
      EXPECT_NE(text.find("`" + std::string(option)), std::string_view::npos)
          << "+" << cli_action_name(c.action) << " --help does not name " << option;
    }
  }
}

TEST(CliRun, ListActionsNamesAndDocumentation) {
  // "--docs=0" reads as false, so this is the plain list of names.
  Captured names = run(CliAction::list_actions, {"+list-actions", "--docs=0"});
  ASSERT_TRUE(names.result);
  std::vector<std::string> lines = lines_of(names.out);
  ASSERT_EQ(lines.size(), 89u);
  // 1385 bytes are 89 line feeds and 1296 bytes of names, so a name that grows or shrinks shows up
  // even when the line count holds.
  EXPECT_EQ(names.out.size(), 1385u);
  EXPECT_EQ(lines.front(), "ignore");
  EXPECT_EQ(lines[3], "esc");
  EXPECT_EQ(lines.back(), "crash");

  Captured docs = run(CliAction::list_actions, {"--docs"});
  ASSERT_TRUE(docs.result);
  lines = lines_of(docs.out);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "ignore:");
  EXPECT_EQ(lines[2].substr(0, 2), "  ");
  // Every entry is one empty line, its heading and its indented lines; a
  // text's final line feed adds no indented empty line.
  size_t headings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      // Keeps lines[i + 1] in range, and so also refuses an empty last line.
      ASSERT_LT(i + 1, lines.size());
      EXPECT_TRUE(lines[i + 1].ends_with(":") && !lines[i + 1].starts_with(" ")) << lines[i + 1];
      ++headings;
    } else if (!lines[i].ends_with(":") || lines[i].starts_with(" ")) {
      // A heading ends in ":" and is not indented. An indented line that ends in ":" is
      // documentation and is checked here with the rest.
      EXPECT_TRUE(lines[i].starts_with("  ")) << lines[i];
    }
  }
  EXPECT_EQ(headings, 89u);
  EXPECT_TRUE(docs.out.ends_with("\n"));
  EXPECT_FALSE(docs.out.ends_with("\n  \n"));
  EXPECT_FALSE(docs.out.ends_with("\n\n"));
}

TEST(CliRun, WritesToAClosedOutputFail) {
  // Without this, writing to a pipe with no reader would end the test process by signal; ignored,
  // the write fails and the action can report it. The setting stays for whatever runs later in
  // this process.
  signal(SIGPIPE, SIG_IGN);
  auto on_closed_pipe = [](CliAction action, std::vector<const char*> arguments) {
    int fds[2];
    // EXPECT and not ASSERT, which returns without a value and so does not compile in a lambda
    // that returns one.
    EXPECT_EQ(pipe(fds), 0);
    close(fds[0]);
    CliContext context;
    context.arguments = arguments;
    context.out_fd = fds[1];
    CliResult result = cli_run_detected_action(action, context);
    close(fds[1]);
    return result;
  };
  EXPECT_EQ(on_closed_pipe(CliAction::list_actions, {}).error(), Error::WriteFailed);
  EXPECT_EQ(on_closed_pipe(CliAction::version, {}).error(), Error::WriteFailed);
  // A help text that cannot be written is a warning and status 1.
  CliResult help = on_closed_pipe(CliAction::list_actions, {"--help"});
  ASSERT_TRUE(help);
  EXPECT_EQ(*help, 1);
}

// The 0 is only what capture needs back; the test is that no status comes out and neither output
// gets a byte.
TEST(CliRun, NoActionRunsNothing) {
  Captured got = capture({}, [](const CliContext& c) -> CliResult {
    EXPECT_EQ(cli_entry_status(std::nullopt, c), std::nullopt);
    return 0;
  });
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "");
}

}  // namespace
}  // namespace plinket::cli
