// +explain-config and +edit-config as a shell runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/cli/cli_edit_config.h"
#include "engine/cli/cli_test_util.h"
#include "engine/configuration/record/config_key_help.h"
#include "engine/input/action_help.h"

namespace plinket::cli {
namespace {

using test::run_tool;
using test::ToolRun;

// The expected texts come from the same help tables the command reads, so rewording the
// documentation does not break the test. The added newline is the one the command writes after the
// text.
TEST(CliExplainConfig, ChoosesTheNameAndWhereToLookItUp) {
  test::TestHome home;
  const std::string key = std::string(config::config_key_help_text("font-size")) + "\n";
  const std::string action = std::string(input::action_help_text("copy_to_clipboard")) + "\n";
  // More than one character means there is text besides the added newline; without this, an empty
  // help text would let the later comparisons pass on almost nothing.
  ASSERT_GT(key.size(), 1u);
  ASSERT_GT(action.size(), 1u);
  // What was found is the output; a name without documentation is said on
  // standard error.
  struct Case {
    // What follows +explain-config on the command line. The first entry also labels a failure, so
    // a case needs at least one argument.
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"font-size"}, 0, key, ""},
      {{"copy_to_clipboard"}, 0, action, ""},  // no key of that name: the action's
      {{"--option=copy_to_clipboard"}, 1, "", "Unknown: 'copy_to_clipboard'.\n"},
      {{"--keybind=font-size"}, 1, "", "Unknown: 'font-size'.\n"},
      {{"--keybind=copy_to_clipboard", "--option=font-size"}, 0, action, ""},
      {{"--option=font-size", "--keybind=copy_to_clipboard"}, 0, action, ""},
      {{"--option", "font-size"}, 0, key, ""},  // the bare option is passed over
      {{"--no-such-flag", "copy_to_clipboard", "font-size"}, 0, key, ""},
      {{"--option="}, 1, "", "Unknown: ''.\n"},
      {{""}, 1, "", "Unknown: ''.\n"},
      {{"--no-pager", "font-sizee"}, 1, "", "Unknown: 'font-sizee'.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"+explain-config"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ToolRun run = run_tool(arguments, home.environment());
    EXPECT_EQ(run.status, c.status) << arguments[1];
    EXPECT_EQ(run.out, c.out) << arguments[1];
    EXPECT_EQ(run.err, c.err) << arguments[1];
  }
  // A bare `--option` has no equals sign and starts with a dash, so it gives no name at all,
  // unlike `--option=`, which gives an empty one. No name leads to the usage text.
  ToolRun usage = run_tool({"+explain-config", "--option"}, home.environment());
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err,
            "Usage: plinket +explain-config <option>\n"
            "       plinket +explain-config --option=<option>\n"
            "       plinket +explain-config --keybind=<action>\n");
  // A request for help wins even after a valid name, because it ends the reading of arguments
  // before anything is looked up.
  ToolRun help = run_tool({"+explain-config", "font-size", "-h"}, home.environment());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("The `explain-config` command prints the documentation for a single\n"));
}

TEST(CliExplainConfig, OnATerminalTheTextGoesThroughThePagerAndTheUnknownDoesNot) {
  test::TestHome home;
  // rev turns each line round, which marks text that went through the pager: "Font size in
  // points." comes out as ".stniop ni ezis tnoF".
  const std::vector<std::string> environment = home.environment({"PLINKET_PAGER=/usr/bin/rev"});
  ToolRun found = test::run_tool_on_pty({"+explain-config", "font-size"}, environment);
  EXPECT_EQ(found.status, 0);
  // A piece is searched for instead of comparing the whole output, since a terminal can change
  // line ends.
  EXPECT_NE(found.out.find(".stniop ni ezis tnoF"), std::string::npos) << found.out;
  // Standard error is not the terminal here: nothing of it reaches the pager.
  ToolRun unknown = test::run_tool_on_pty({"+explain-config", "nonsense"}, environment);
  EXPECT_EQ(unknown.status, 1);
  // The unknown name is reported before a pager is opened, so the terminal stays empty.
  EXPECT_EQ(unknown.out, "");
}

// Single quotes keep blanks, semicolons, substitutions and pipes literal. A quote inside the path
// closes the string, adds an escaped quote and opens it again, so /it's becomes '/it'\''s'. An
// empty path still gives '' and so remains one word.
TEST(CliEditConfig, TheShellReadsThePathAsOneWord) {
  struct Case {
    std::string_view path;
    std::string_view quoted;
  } cases[] = {
      {"/home/a/config.plinket", "'/home/a/config.plinket'"},
      {"/tmp/x y;$(touch z)`id`|&>", "'/tmp/x y;$(touch z)`id`|&>'"},
      {"/it's", "'/it'\\''s'"},
      {"", "''"},
  };
  // The editor part stays unquoted, so the shell splits `vim -f` into a program and its flag.
  for (const Case& c : cases)
    EXPECT_EQ(edit_config_command_line("vim -f", c.path), "vim -f " + std::string(c.quoted));
}

TEST(CliEditConfig, RunsTheEditorOnThePreferredFile) {
  test::TestHome home;
  // A data folder whose name a shell would otherwise split and run.
  const std::string data = (home.root / "data x;touch pwned;'$(id)").string();
  const std::string made = data + "/dev.orvane.plinket/config.plinket";
  // printf takes the editor's place and shows the path it was given. It repeats its format for
  // each argument, so a path split into two words would print two pairs of angle brackets.
  const std::string print = "EDITOR=printf '<%s>\\n'";
  // No configuration has been written yet in this home, so the file is expected in the data
  // folder.
  ToolRun first = run_tool({"+edit-config"}, home.environment({"XDG_DATA_HOME=" + data, print}));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "<" + made + ">\n");
  // file_size throws when the file is missing, so this line checks that it exists as well as that
  // it has content.
  EXPECT_GT(std::filesystem::file_size(made), 0u) << "the template is written first";
  // Unquoted, the path would end the printf command at its first semicolon and `touch pwned` would
  // run as a command of its own.
  EXPECT_FALSE(std::filesystem::exists(home.root / "pwned"));

  // A configuration in the XDG folder is the one opened; VISUAL comes first.
  home.write_config("font-size = 14\n");
  // With the file from the first run gone, the one in the XDG folder is the only configuration
  // left of the two.
  std::filesystem::remove(made);
  const std::string xdg = (home.root / "config/plinket/config.plinket").string();
  // The two variables print different marks, V or angle brackets, so the output tells which of
  // them was run.
  ToolRun visual = run_tool({"+edit-config"}, home.environment({"XDG_DATA_HOME=" + data, "VISUAL=printf 'V%s\\n'", print}));
  EXPECT_EQ(visual.out, "V" + xdg + "\n");
  // VISUAL is set but empty here, which counts as not set, and EDITOR takes over.
  ToolRun empty_visual = run_tool({"+edit-config"}, home.environment({"XDG_DATA_HOME=" + data, "VISUAL=", print}));
  EXPECT_EQ(empty_visual.out, "<" + xdg + ">\n");
}

// The tool ignores SIGPIPE for itself only: in an editor that inherited
// that, `yes` would outlive the end of its reader and report the broken
// pipe.
TEST(CliEditConfig, TheEditorGetsSigpipeBack) {
  test::TestHome home;
  // The path is appended after the final colon, where it is a harmless argument to a command that
  // does nothing and succeeds. head leaves after one line, and `yes` must then be ended by the
  // signal without a word on standard error.
  ToolRun run = run_tool({"+edit-config"}, home.environment({"EDITOR=yes | head -n 1; :"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "y\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliEditConfig, WithoutAnEditorItSaysWhereTheFileIs) {
  test::TestHome home;
  home.write_config("font-size = 14\n");
  const std::string xdg = (home.root / "config/plinket/config.plinket").string();
  // An empty EDITOR is treated like a missing one. The path printed is still that of the file
  // written above.
  ToolRun run = run_tool({"+edit-config"}, home.environment({"EDITOR="}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "The $EDITOR or $VISUAL environment variable is not set or is empty.\n"
            "This environment variable is required to edit the Plinket configuration\n"
            "via this CLI command.\n"
            "\n"
            "Please set the environment variable to your preferred terminal\n"
            "text editor and try again.\n"
            "\n"
            "If you prefer to edit the configuration file another way,\n"
            "you can find the configuration file at the following path:\n"
            "\n"
            "\x1b]8;;file://" + xdg + "\x1b\\" + xdg + "\x1b]8;;\x1b\\\n");
  // Logging to standard error puts the warning in the same stream as the message for the user, so
  // it is searched for and not compared whole.
  ToolRun logged = run_tool({"+edit-config"}, home.environment({"PLINKET_LOG=stderr"}));
  EXPECT_NE(logged.err.find("warning(os_edit): $EDITOR or $VISUAL must be set to open config in a new window\n"),
            std::string::npos);

  struct Case {
    std::string argument;
    int status;
    bool help;
  } cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"extra", 1, false}, {"--wait", 1, false}};
  for (const Case& c : cases) {
    // An editor is set so that the status means something: without one, `extra` would end in 1
    // even if it were accepted.
    ToolRun r = run_tool({"+edit-config", c.argument}, home.environment({"EDITOR=printf"}));
    EXPECT_EQ(r.status, c.status) << c.argument;
    EXPECT_EQ(r.out.starts_with("The `edit-config` command opens"), c.help) << c.argument;
  }
}

}  // namespace
}  // namespace plinket::cli
