/*
 * Checks alias and pane-reference syntax, the refusals and normalisation of validated(), the
 * choice of source, and the shell command, mostly through tables of cases. The validation tests
 * build a temporary folder and pass it as home, so that paths are checked against real directories
 * without using the user's own home. The last test runs its command, because only that shows that
 * both layers of quoting come off again.
 */
#include "OrvaneApp/launch/TerminalLaunchRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/base/Shell_test_util.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

TEST(TerminalAlias, CountsBytesAndRefusesWhatHidesOrSeparates) {
  struct Case {
    std::string alias;
    bool valid;
  };
  // The limit is 128 bytes, not characters: these 43 signs stay far below it as characters but
  // pass it at 3 bytes each.
  std::string threeByte;
  for (int i = 0; i < 43; ++i) threeByte += "\u20ac";  // 129 bytes
  // Besides length, the refusals cover "@", "/", a leading space, control characters, a zero-width
  // joiner (U+200D), a line separator (U+2028) and a UTF-8 sequence cut after its first byte. An
  // inner space and an accented letter are allowed.
  const Case cases[] = {
      {"api", true},
      {std::string(128, 'a'), true},
      {std::string(129, 'a'), false},
      {threeByte, false},
      {"", false},
      {"@api", false},
      {"a/b", false},
      {" api", false},
      {"api\n", false},
      {"a\tb", false},
      {"a\u200db", false},
      {"a\u2028b", false},
      {"caf\xc3", false},
      {"caf\u00e9 au lait", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalAlias::isValid(c.alias), c.valid) << c.alias;
}

// The bounds are tested from both sides: "beef" has the 4 digits needed and "bee" one too few, the
// UUID has 32 and the last run of digits one too many.
TEST(TerminalLaunchRequest, PaneReferences) {
  EXPECT_TRUE(TerminalLaunchRequest::isPaneReference("@logs"));
  EXPECT_TRUE(TerminalLaunchRequest::isPaneReference("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
  EXPECT_TRUE(TerminalLaunchRequest::isPaneReference("beef"));
  EXPECT_FALSE(TerminalLaunchRequest::isPaneReference("bee"));
  EXPECT_FALSE(TerminalLaunchRequest::isPaneReference("beeg"));
  EXPECT_FALSE(TerminalLaunchRequest::isPaneReference("@ logs"));
  EXPECT_FALSE(TerminalLaunchRequest::isPaneReference(std::string(33, 'a')));
  EXPECT_FALSE(TerminalLaunchRequest::isPaneReference("."));
}

TEST(TerminalLaunchRequest, ValidationRefusesTheFirstFault) {
  TestDefaults temp;
  const std::string home = temp.folder.string();
  std::filesystem::create_directories(temp.folder / "src");
  // The stream is a temporary, so the file is written and closed by the end of this statement; it
  // serves as a path that exists but is no directory.
  std::ofstream(temp.folder / "file") << "x";
  auto place = [](std::string_view text) { return *PanePlacement::parse(text); };
  struct Case {
    TerminalLaunchRequest request;
    std::string message;
  };
  const std::string aliasRule(TerminalAlias::rule);
  // Each request is refused by the check whose message stands beside it. " @x" is trimmed before
  // the alias is judged, "30" has too few digits for a pane ID, and "src" fails because no base is
  // passed. The texts with a NUL are built with an explicit length, as a plain literal would end
  // at the NUL: "/tmp\0x" keeps 6 bytes.
  const Case cases[] = {
      {{.alias = " @x"}, aliasRule},
      {{.alias = std::string(129, 'a')}, aliasRule},
      {{.ifExisting = "focus"}, "If existing must be focus and requires an alias."},
      {{.alias = "a", .ifExisting = "Focus"}, "If existing must be focus and requires an alias."},
      {{.place = place("left:30")}, "Use a pane ID (4\u201332 hex digits), @alias or ., not \"30\"."},
      {{.place = place("left:@a/b")}, "Use a pane ID (4\u201332 hex digits), @alias or ., not \"@a/b\"."},
      {{.newWorkspace = true, .place = place("left")}, "Give --place or --workspace, not both."},
      {{.workspace = "W", .place = place("left:.")}, "Give --place or --workspace, not both."},
      {{.directory = ""}, "Working directory must be a nonempty path without NUL."},
      {{.directory = std::string("/tmp\0x", 6)}, "Working directory must be a nonempty path without NUL."},
      {{.directory = "src"}, "Working directory must be absolute or start with ~/."},
      {{.directory = "~/file"}, "Working directory does not exist or is not a directory: " + home + "/file"},
      {{.directory = home + "/src/../missing/."},
       "Working directory does not exist or is not a directory: " + home + "/missing"},
      {{.workspace = "   "}, "Workspace must contain 1\u2013256 characters and no control characters."},
      {{.workspace = "Logs\n"}, "Workspace must contain 1\u2013256 characters and no control characters."},
      {{.workspace = std::string(257, 'w')},
       "Workspace must contain 1\u2013256 characters and no control characters."},
      {{.arguments = std::vector<std::string>{}},
       "Command requires a nonempty executable and arguments without NUL."},
      {{.arguments = std::vector<std::string>{"", "x"}},
       "Command requires a nonempty executable and arguments without NUL."},
      {{.arguments = std::vector<std::string>{"vim", std::string("a\0", 2)}},
       "Command requires a nonempty executable and arguments without NUL."},
  };
  for (const Case& c : cases) {
    auto checked = c.request.validated(std::nullopt, home);
    ASSERT_FALSE(checked) << c.message;
    EXPECT_EQ(checked.error(), TerminalLaunchFailure(-1700, c.message));
  }
}

TEST(TerminalLaunchRequest, ValidationNormalisesAliasDirectoryAndWorkspace) {
  TestDefaults temp;
  const std::string home = temp.folder.string();
  std::filesystem::create_directories(temp.folder / "src");
  TerminalLaunchRequest request{.directory = "~/src/../src/",
                                .workspace = " Logs ",
                                .arguments = std::vector<std::string>{"vim", ""},
                                .alias = "  editor ",
                                .ifExisting = "focus",
                                .place = std::nullopt,
                                .focus = true};
  auto checked = request.validated(std::nullopt, home);
  ASSERT_TRUE(checked) << checked.error().message;
  EXPECT_EQ(checked->directory, home + "/src");
  EXPECT_EQ(checked->workspace, "Logs");
  EXPECT_EQ(checked->alias, "editor");
  EXPECT_EQ(checked->arguments, request.arguments);
  EXPECT_TRUE(checked->focus);

  EXPECT_EQ(TerminalLaunchRequest{.directory = "~"}.validated(std::nullopt, home)->directory, home);
  // The same relative "src" that is refused without a base is joined to the one given here.
  EXPECT_EQ(TerminalLaunchRequest{.directory = "src"}.validated(home, home)->directory, home + "/src");
  TerminalLaunchRequest placed{.place = *PanePlacement::parse("below:.:30%")};
  EXPECT_TRUE(placed.validated(std::nullopt, home));
}

TEST(TerminalLaunchRequest, ItsSourceIsTheCallersOwnTerminal) {
  using controller_test::idOf;
  auto pane = std::make_shared<controller_test::FakePane>(4, std::weak_ptr<controller_test::FakeWindow>());
  // The only shared pointer dies with this statement, so the weak one has expired before a case
  // uses it; `pane` above stays alive to the end of the test.
  const std::weak_ptr<AutomationTerminal> closed =
      std::make_shared<controller_test::FakePane>(5, std::weak_ptr<controller_test::FakeWindow>());
  const QueryCaller::Who program = QueryCaller::Who::ofProgram({.name = "tool"});
  const struct Case {
    const char* who;
    QueryCaller caller;
    std::optional<Uuid> source;
  } cases[] = {
      {"the user at a prompt", {.who = QueryCaller::Who::user(), .pane = pane}, idOf(4)},
      {"a program in a pane", {.who = program, .pane = pane}, idOf(4)},
      {"a program whose pane closed", {.who = program, .pane = closed}, std::nullopt},
      {"a caller outside every pane", {}, idOf(9)},
  };
  for (const Case& c : cases) {
    // Every request claims terminal 9. Inside a live pane the claim is replaced by 4, with a
    // closed pane it is dropped, and only the outside caller keeps it.
    EXPECT_EQ(TerminalLaunchRequest{.source = idOf(9)}.sourcedBy(c.caller).source, c.source) << c.who;
  }
}

TEST(TerminalLaunchRequest, SurfaceCommandHandsEveryArgumentOverUnchanged) {
  EXPECT_EQ(TerminalLaunchRequest{}.surfaceCommand(), std::nullopt);
  const std::vector<std::string> arguments = {"/usr/bin/printf", "[%s]", "it's", "",
                                              "$HOME `x` \"q\"", "a\nb"};
  TerminalLaunchRequest request{.arguments = arguments};
  const std::string command = *request.surfaceCommand();
  EXPECT_TRUE(command.starts_with("/bin/bash --noprofile --norc -c 'exec -- '\\''/usr/bin/printf'\\''"))
      << command;

  const shell_test::Ran ran = shell_test::run(command);
  EXPECT_EQ(ran.status, 0);
  // printf repeats its format for each remaining argument, so the brackets show where each of the
  // four begins and ends, the empty one included. Had a shell expanded $HOME or the backquotes,
  // the text would differ.
  EXPECT_EQ(ran.output, "[it's][][$HOME `x` \"q\"][a\nb]");
}

}  // namespace
}  // namespace orvane
