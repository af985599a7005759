// The actions as a shell runs them: the plinket tool in a child process,
// its exit status and the bytes of its standard output and error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli_test_paths.h"
#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

using test::run_tool;
using test::ToolRun;
using Home = test::TestHome;

TEST(CliTool, EntryStatusAndBytes) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    // Only the start of standard output is compared, as the rest may be long help text. An empty
    // prefix stands for no output at all.
    std::string_view out_prefix;
    // Compared with the end of standard error, so that log lines written before the message do not
    // matter. Empty means nothing may be written there.
    std::string_view err;
  } cases[] = {
      {{"+version"}, {}, 0, "Plinket 1.4.1-dev\n\nVersion\n", ""},
      {{"--version", "--bogus"}, {}, 0, "Plinket ", ""},
      {{"-h"}, {}, 0, "Usage: plinket [+action] [options]\n", ""},
      // Where the log reaches standard error, the failure is said once.
      {{"+list-actions", "--doc"},
       {"PLINKET_LOG=stderr"},
       1,
       "",
       "\nerror: CLI action failed error=error.InvalidField: \"--doc\" is not an option of +list-actions; "
       "+list-actions --help lists its options\n"},
      {{"+list-keybinds", "-h"}, {}, 0, "The `list-keybinds` command", ""},
      {{}, {}, 1, "", "plinket: no action given; try plinket +help\n"},
  };
  Home home;
  for (const Case& c : cases) {
    ToolRun run = run_tool(c.arguments, home.environment(c.environment));
    // The last case passes no arguments, so arguments[0] would be out of range for it.
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_TRUE(run.out.starts_with(c.out_prefix)) << what << ": " << run.out;
    // Every string starts with an empty prefix, so the check above proves nothing for these cases
    // and the output is compared whole.
    if (c.out_prefix.empty()) {
      EXPECT_EQ(run.out, "") << what;
    }
    EXPECT_TRUE(run.err.ends_with(c.err)) << what << ": " << run.err;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << what;
    }
  }
}

// A failure ends with status 1 and says on standard error what failed and
// why, though the log does not reach the terminal.
TEST(CliTool, FailuresSayWhatWentWrong) {
  Home home;
  // Nothing creates this file, so opening it fails with the "No such file or directory" that the
  // expected message ends in.
  const std::string missing = (home.root / "missing.conf").string();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string_view out_prefix;
    // A string of its own and not a view: the message about the missing file is joined together at
    // run time, and a view of that temporary would dangle.
    std::string err;
  } cases[] = {
      {{"+show-config", "--font-size=20", "--no-pager"}, 0, "font-size = 20\n", ""},
      {{"+validate-config", "--config-file=" + missing},
       1,
       "",
       "CLI action failed error=error.FileNotFound: the configuration file \"" + missing +
           "\" cannot be read: No such file or directory\n"},
      {{"+list-fonts", "--nope"},
       1,
       "",
       "CLI action failed error=error.InvalidField: \"--nope\" is not an option of +list-fonts; +list-fonts "
       "--help lists its options\n"},
      {{"+list-fonts", "--family"},
       1,
       "",
       "CLI action failed error=error.ValueRequired: \"--family\" needs a value, as in --family=VALUE\n"},
      {{"+list-actions", "--docs=yes"},
       1,
       "",
       "CLI action failed error=error.InvalidValue: \"--docs=yes\" is not true or false\n"},
      {{"+list-themes", "--color=Dark"},
       1,
       "",
       "CLI action failed error=error.InvalidValue: \"--color=Dark\" is not all, dark or light\n"},
      {{"+edit-config", "extra"},
       1,
       "",
       "CLI action failed error=error.InvalidField: \"extra\" is not an option of +edit-config; options are "
       "written --name or --name=value\n"},
      // A refused action fails start-up, and says why before the host's line.
      {{"+bogus", "--font-size=3"},
       1,
       "",
       "\"+bogus\" is not an action; +help lists the actions\nUnable to initialize libplinket\n"},
      {{"+list-fonts", "--bold", "+list-themes"},
       1,
       "",
       "\"+list-themes\" is a second action, and one action runs at a time\nUnable to initialize "
       "libplinket\n"},
      // This folder holds no resources and the home no themes.
      {{"+list-themes"},
       1,
       "",
       "Could not find the Plinket resources directory. Please ensure that Plinket is installed correctly.\n"
       "No themes found, check to make sure that the themes were installed correctly.\n"},
      {{"+version", "--help"}, 0, "The `version` command is used to display information about Plinket.", ""},
  };
  for (const Case& c : cases) {
    // PLINKET_LOG is not in this environment, so what standard error holds is the message alone
    // and can be compared byte for byte below.
    ToolRun run = run_tool(c.arguments, home.environment());
    // Several cases share an action, so the label adds the first option, as in "+list-fonts
    // --nope".
    const std::string what = c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_TRUE(run.out.starts_with(c.out_prefix)) << what << ": " << run.out;
    if (c.out_prefix.empty()) {
      EXPECT_EQ(run.out, "") << what;
    }
    EXPECT_EQ(run.err, c.err) << what;
  }
}

TEST(CliTool, TheActionIsLoggedWhenLogsGoToStandardError) {
  Home home;
  ToolRun run = run_tool({"+list-actions"}, home.environment({"PLINKET_LOG=stderr"}));
  EXPECT_EQ(run.status, 0);
  // Searched for rather than compared whole, since other log lines may stand around it. The log
  // names the action with a dot in place of the plus.
  EXPECT_NE(run.err.find("info: executing CLI action=.list-actions\n"), std::string::npos) << run.err;
}

TEST(CliTool, ListKeybindsPlainFromTheConfiguration) {
  struct Case {
    // Each configuration starts with "keybind = clear", which drops the built-in bindings. What is
    // listed is then just that line and the ones after it.
    std::string_view config;
    std::vector<std::string> arguments;
    std::string_view out;
  } cases[] = {
      {"keybind = clear\nkeybind = ctrl+a=new_tab\n", {}, "keybind = clear\nkeybind = ctrl+a=new_tab\n"},
      {"keybind = clear\nkeybind = ctrl+a=new_tab\nkeybind = chain=reset\n", {"--plain"},
       "keybind = clear\nkeybind = ctrl+a=new_tab\nkeybind = chain=reset\n"},
      {"keybind = clear\nkeybind = ctrl+a>n=new_tab\nkeybind = vim/j=reset\n", {"--plain=true", "--docs=0"},
       "keybind = clear\nkeybind = ctrl+a>n=new_tab\nkeybind = vim/j=reset\n"},
      {"keybind = clear\n", {}, "keybind = clear\n"},
      // Diagnostics are neither printed nor stop the listing.
      {"keybind = clear\nfont-size = zz\nbogus = 1\nkeybind = a=quit\n", {}, "keybind = clear\nkeybind = a=quit\n"},
  };
  for (const Case& c : cases) {
    Home home;
    home.write_config(c.config);
    std::vector<std::string> arguments{"+list-keybinds"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // Standard output is a memory file here, not a terminal, so the listing is plain even in the
    // cases that do not pass --plain.
    ToolRun run = run_tool(arguments, home.environment());
    EXPECT_EQ(run.status, 0) << c.config;
    EXPECT_EQ(run.out, c.out) << c.config;
    EXPECT_EQ(run.err, "") << c.config;
  }
}

TEST(CliTool, ListKeybindsDefaultsAndDocs) {
  Home home;
  // Has to run before the configuration is written: it records the listing of a home without one,
  // which the --default run is compared with.
  ToolRun none = run_tool({"+list-keybinds"}, home.environment());
  home.write_config("keybind = clear\nkeybind = ctrl+a=new_tab\n");
  ToolRun defaults = run_tool({"+list-keybinds", "--default"}, home.environment());
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(defaults.status, 0);
  // The configuration written in between clears all bindings, so equal listings show that
  // --default leaves it out of account.
  EXPECT_EQ(defaults.out, none.out);
  EXPECT_TRUE(defaults.out.starts_with("keybind = ")) << defaults.out;
  // One line feed per line of the built-in listing. Adding or removing a default binding changes
  // this number.
  EXPECT_EQ(std::count(defaults.out.begin(), defaults.out.end(), '\n'), 89);

  // The same configuration is still in place. Each documented binding has its "# " lines above it,
  // so the binding itself ends the output.
  ToolRun docs = run_tool({"+list-keybinds", "--docs"}, home.environment());
  EXPECT_EQ(docs.status, 0);
  EXPECT_TRUE(docs.out.starts_with("keybind = clear\n\n# new_tab\n#   ")) << docs.out;
  EXPECT_TRUE(docs.out.ends_with("\nkeybind = ctrl+a=new_tab\n")) << docs.out;
}

TEST(CliTool, ListFontsByFamily) {
  Home home;
  // environment() puts its four fixed entries first, HOME at 0 up to ASAN_OPTIONS at 3, and
  // appends these extra ones. Index 3 below therefore replaces the leak setting; a new fixed entry
  // placed ahead of it would shift that index.
  std::vector<std::string> env = home.environment({std::string("FONTCONFIG_FILE=") + PLINKET_CLI_TEST_FONTS_CONF});
  // Fontconfig keeps its parsed configuration to the end of the process.
  env[3] = "ASAN_OPTIONS=detect_leaks=0";
  ToolRun sorted = run_tool({"+list-fonts"}, env);
  EXPECT_EQ(sorted.status, 0);
  EXPECT_EQ(sorted.err, "");
  // Families come in alphabetical order, and so do the faces within one: Bold, Bold Italic,
  // Italic, Regular. A blank line closes each family, the last one too.
  EXPECT_EQ(sorted.out,
            "DejaVu Sans Mono\n  DejaVu Sans Mono\n\n"
            "JetBrains Mono\n  JetBrains Mono Bold\n  JetBrains Mono Bold Italic\n  JetBrains Mono Italic\n"
            "  JetBrains Mono Regular\n\n"
            "Noto Color Emoji\n  Noto Color Emoji\n\n");

  // An empty value counts as no family given, so the full sorted listing comes back.
  ToolRun empty_family = run_tool({"+list-fonts", "--family="}, env);
  EXPECT_EQ(empty_family.out, sorted.out);

  // With a family, discovery's order stays and equal names are all kept.
  ToolRun inter = run_tool({"+list-fonts", "--family=Inter", "--bold=T"}, env);
  EXPECT_EQ(inter.status, 0);
  EXPECT_TRUE(inter.out.starts_with("Inter\n  Inter\n  Inter\n")) << inter.out;

  // A family that matches nothing is not a failure: the status stays 0 and the listing is empty.
  ToolRun nothing = run_tool({"+list-fonts", "--family=No Such Family"}, env);
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "");
}

// A Type 1 font has no name table: it is listed by the names of its own
// records. groff-base's folder of them holds one monospaced font.
TEST(CliTool, ListFontsNamesAType1Font) {
  std::string folder;
  std::error_code error;
  // With the error code passed, a missing groff folder gives an empty range instead of an
  // exception, so `folder` stays empty and the test is skipped. With several versions installed,
  // the last one visited is used.
  for (const auto& version : std::filesystem::directory_iterator("/usr/share/groff", error)) {
    if (std::filesystem::exists(version.path() / "font/devps/freeeuro.pfa", error)) {
      folder = (version.path() / "font/devps").string();
    }
  }
  if (folder.empty())
    GTEST_SKIP() << "groff-base's Type 1 fonts are not installed; scripts/setup installs them";
  Home home;
  // The configuration names this one folder only, so fonts installed elsewhere cannot add lines to
  // the exact listing expected below. The cache goes inside the home and is removed with it.
  const std::string conf =
      home.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder + "</dir><cachedir>" +
                                   (home.root / "fc").string() + "</cachedir></fontconfig>\n");
  std::vector<std::string> env = home.environment({"FONTCONFIG_FILE=" + conf});
  env[3] = "ASAN_OPTIONS=detect_leaks=0";
  ToolRun run = run_tool({"+list-fonts"}, env);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "FreeEuro\n  FreeEuro Regular\n\n");
  EXPECT_EQ(run.err, "");
}

// What the terminal shows: text at the cursor, CR, LF, cursor moves; other
// sequences are dropped.
std::vector<std::string> screen_lines(std::string_view bytes) {
  // One empty line from the start keeps lines[row] valid before any line feed. Rows grow by one at
  // a time, so `row` stays below lines.size() throughout.
  std::vector<std::string> lines(1);
  size_t row = 0, col = 0;
  // Writes over what is at the cursor, or first pads the line with spaces up to it: with "ab" and
  // the cursor at column 5 the line grows to 6 characters and the last is set. Each byte takes one
  // column, and nothing wraps at a terminal's width.
  auto put = [&](char c) {
    if (lines[row].size() <= col) lines[row].resize(col + 1, ' ');
    lines[row][col++] = c;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // CR goes back to the first column and LF only moves down, keeping the column, so a line feed
    // without its CR would show up as indented text.
    if (c == '\r') col = 0;
    else if (c == '\n') {
      if (++row == lines.size()) lines.emplace_back();
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Runs over the parameters to the final byte, which lies in 0x40 to 0x7e. In ESC [ 5 C the
      // search starts at the 5 and stops at the C.
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      // A missing or zero count means 1, as terminals take it. Parameters such as "?2027" also
      // come out as 1, which has no effect because their final byte is not C.
      const int n = std::max(1, std::atoi(std::string(bytes.substr(i + 2, end - i - 2)).c_str()));
      if (end < bytes.size() && bytes[end] == 'C') col += size_t(n);
      // Leaves `i` on the final byte for the loop's own step to pass. A sequence cut off by the
      // end of the bytes ends the loop.
      i = end;
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      const size_t end = bytes.find("\x1b\\", i);
      i = end == std::string_view::npos ? bytes.size() : end + 1;
    } else if (c == '\x1b') {
      ++i;
    } else {
      put(c);
    }
  }
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  // Blank rows at the end are gone by now, so output without visible text gives an empty vector
  // rather than one empty line.
  return lines;
}

// Where the last text byte before `at` ends, escape sequences skipped.
size_t end_of_text_before(std::string_view bytes, size_t at) {
  // Stays 0 when only escape sequences come before `at`. CR, LF and spaces count as text.
  size_t end = 0;
  for (size_t i = 0; i < at; ++i) {
    if (bytes[i] != '\x1b') {
      end = i + 1;
      continue;
    }
    // For "a", ESC [32m, "ctrl" with `at` on the c at 6, the sequence fills 1 to 5 and the result
    // is 1, so the bytes from 1 to 6 are just the styling of "ctrl".
    if (i + 1 < at && bytes[i + 1] == '[') {
      i += 2;
      while (i < at && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
    } else {
      ++i;
    }
  }
  return end;
}

// Fills only the status and `out` of the result; `err` stays empty. Without `cols` the width is
// 80.
ToolRun run_on_pty(const Home& home, const std::vector<std::string>& arguments,
                   std::optional<unsigned short> cols = std::nullopt) {
  return test::run_tool_on_pty(arguments, home.environment(), cols);
}

TEST(CliTool, ListKeybindsTableOnATerminal) {
  Home home;
  // The chain line adds its action to the binding above it, so "a" is expected with "new_tab,
  // reset" in one row. The rows come out in another order than they are written here.
  home.write_config(
      "keybind = clear\n"
      "keybind = a=new_tab\n"
      "keybind = chain=reset\n"
      "keybind = super+shift+arrow_up=copy_to_clipboard:mixed\n"
      "keybind = ctrl+a>key_c=new_tab\n"
      "keybind = vim/j=new_split:right\n");
  // "--docs" changes nothing on a terminal.
  ToolRun child = run_on_pty(home, {"+list-keybinds", "--docs", "--plain=false"});
  EXPECT_EQ(child.status, 0);
  const std::string& out = child.out;
  const size_t on = out.find("\x1b[?2027h");
  const size_t off = out.find("\x1b[?2027l");
  // These two stop the test, since comparing the positions means nothing when one of the sequences
  // is absent.
  ASSERT_NE(on, std::string::npos);
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
  // The widest chord is 24 columns and "vim/" 4, so actions start at 31.
  EXPECT_EQ(screen_lines(out), (std::vector<std::string>{
                                   "ctrl  + a  >  key_c            new_tab",
                                   "super + shift + arrow_up       copy_to_clipboard:mixed",
                                   "a                              new_tab, reset",
                                   "vim/j                          new_split:right",
                               }));
  // Each piece's colour or attribute is set in the sequences just before it.
  struct Styled {
    std::string_view text;
    // Written without the ESC byte and closed by "m", so it matches a sequence that sets this one
    // attribute alone. The separator "  >  " is listed twice because it needs both a colour and an
    // attribute.
    std::string_view sgr;
  } styled[] = {
      {"ctrl ", "[32m"}, {"super", "[31m"}, {"shift", "[34m"}, {"vim/", "[90m"},
      {"  >  ", "[36m"}, {"  >  ", "[1m"}, {"right", "[35m"}, {":", "[2m"}, {", ", "[2m"},
  };
  for (const Styled& s : styled) {
    const size_t at = out.find(s.text);
    ASSERT_NE(at, std::string::npos) << s.text;
    // Only the sequences between the previous text and this piece are searched, so a style set
    // earlier for another piece does not count.
    const size_t from = end_of_text_before(out, at);
    EXPECT_NE(out.substr(from, at - from).find(s.sgr), std::string::npos) << s.text << " " << s.sgr.substr(1);
  }
  // None of the plain listing may be mixed into the table.
  EXPECT_EQ(out.find("keybind ="), std::string::npos);
}

TEST(CliTool, ListKeybindsRowsWiderThanTheTerminalGoOn) {
  Home home;
  home.write_config("keybind = clear\nkeybind = ctrl+a>key_c=new_split:right\nkeybind = b=quit\n");
  // screen_lines does not wrap, so the rows expected below come from line feeds the tool writes
  // itself. The action column is shared by all rows, which is why even the short "b" row is split.
  ToolRun child = run_on_pty(home, {"+list-keybinds"}, 20);
  EXPECT_EQ(child.status, 0);
  // The action column (22) lies past the 20 columns: the actions go on below.
  EXPECT_EQ(screen_lines(child.out), (std::vector<std::string>{"ctrl  + a  >  key_c", "new_split:right", "b", "quit"}));
}

TEST(CliTool, ListKeybindsOnATerminalWithNoBindingsPrintsNoRows) {
  Home home;
  home.write_config("keybind = clear\n");
  ToolRun child = run_on_pty(home, {"+list-keybinds"});
  EXPECT_EQ(child.status, 0);
  // The mode is switched on and off even when there are no rows to draw between the two.
  EXPECT_NE(child.out.find("\x1b[?2027h"), std::string::npos);
  EXPECT_NE(child.out.find("\x1b[?2027l"), std::string::npos);
  EXPECT_EQ(screen_lines(child.out), std::vector<std::string>{});
}

TEST(CliTool, VersionOnATerminalEndsAnOpenHyperlink) {
  Home home;
  ToolRun child = run_on_pty(home, {"+version"});
  EXPECT_EQ(child.status, 0);
  // The terminal turns each line feed into CR LF. The empty hyperlink before "Version" closes any
  // link left open; it is absent when the output is not a terminal.
  EXPECT_TRUE(child.out.starts_with("Plinket 1.4.1-dev\r\n\r\n\x1b]8;;\x1b\\Version\r\n")) << child.out;
}

TEST(CliTool, ListKeybindsPlainOnATerminalWhenAsked) {
  Home home;
  home.write_config("keybind = clear\nkeybind = a=quit\n");
  ToolRun child = run_on_pty(home, {"+list-keybinds", "--plain"});
  EXPECT_EQ(child.status, 0);
  // Compared whole, so --plain must also keep every escape sequence out, including the switching
  // of mode 2027.
  EXPECT_EQ(child.out, "keybind = clear\r\nkeybind = a=quit\r\n");
}

// The terminal's answer to the question about grapheme clustering decides
// whether the listing switches it: on already, it is left alone, so that it
// is still on after; off, or not known, it is on for the rows and off again.
TEST(CliTool, AnInlineListingSwitchesGraphemeClusteringOnlyWhereItIsOff) {
  Home home;
  home.write_config("keybind = clear\nkeybind = a=quit\n");
  const struct {
    // What a terminal would reply: the state of mode 2027 (1 and 3 are on, 2 is off, 0 is not
    // recognised), then its device attributes. The last case has only the attributes, like a
    // terminal that ignores the question about the mode.
    const char* answer;
    bool switched;
  } cases[] = {
      {"\x1b[?2027;1$y\x1b[?62;22c", false},
      {"\x1b[?2027;3$y\x1b[?62;22c", false},
      {"\x1b[?2027;2$y\x1b[?62;22c", true},
      {"\x1b[?2027;0$y\x1b[?62;22c", true},
      {"\x1b[?62;22c", true},
  };
  const std::string path = test::tool_path();
  for (const auto& c : cases) {
    // Printed with its control bytes escaped, so that a failure names its case without sending
    // sequences to the terminal.
    SCOPED_TRACE(testing::PrintToString(std::string(c.answer)));
    const std::vector<std::string> environment = home.environment();
    test::ExecVectors vectors(path, {"+list-keybinds"}, environment);
    // execve returns only when it fails, so 127 is reached only if the tool could not be started.
    tui::test::PtyChild child = tui::test::pty_child_start([&] {
      execve(path.c_str(), vectors.argv.data(), vectors.envp.data());
      return 127;
    });
    ASSERT_GT(child.pid, 0);
    // The answer is typed only once both questions, for the mode and for the device attributes,
    // have been drawn. Without them there is nothing to answer, so the test stops.
    ASSERT_TRUE(tui::test::pty_child_read_until(child, "\x1b[?2027$p\x1b[c")) << child.output;
    tui::test::pty_child_type(child, c.answer);
    EXPECT_EQ(tui::test::pty_child_wait(child), 0);
    // The actions start three columns past the widest chord: "a" is 1 wide, so "quit" begins at
    // column 4.
    EXPECT_EQ(screen_lines(child.output), std::vector<std::string>{"a   quit"});
    // On and off are expected together or not at all. Switching off a mode that was on before
    // would leave the terminal changed.
    EXPECT_EQ(child.output.find("\x1b[?2027h") != std::string::npos, c.switched) << child.output;
    EXPECT_EQ(child.output.find("\x1b[?2027l") != std::string::npos, c.switched) << child.output;
  }
}

}  // namespace
}  // namespace plinket::cli
