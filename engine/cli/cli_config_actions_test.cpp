// show-config, validate-config and list-colors as a shell runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cli/cli_list_colors.h"
#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

using test::run_tool;
using test::ToolRun;
using Home = test::TestHome;

// Counts line ends, so a last line without one is not counted.
size_t line_count(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

TEST(CliConfigActions, ValidateConfig) {
  Home home;
  // Three lines with three kinds of problem: an unknown key, a bad value and an unknown action.
  // All three are expected in the output, so checking must go on after the first.
  const std::string bad =
      home.write("bad.conf", "bogus-key = 1\nfont-size = zz\nkeybind = ctrl+a=new_tabb\n");
  const std::string good = home.write("good.conf", "font-size = 13\n");
  // The first line is 8 + 5000 bytes, over the 4094 limit. The bad font size after it must not be
  // reported, because reading ends at the long line.
  const std::string cut = home.write("cut.conf", "title = " + std::string(5000, 'x') + "\nfont-size = zz\n");
  // 0 and 256 lie just outside the range 1 to 255. nan compares false with both bounds, so a check
  // that only asks "below or above" would let it pass.
  const std::string ranged = home.write("ranged.conf", "font-size = 0\nbackground-opacity = nan\nfont-size = 256\n");
  const std::string missing = (home.root / "missing.conf").string();
  const std::string empty = home.write("empty.conf", "");
  const std::string folder = (home.root / "folder.conf").string();
  std::filesystem::create_directory(folder);
  const std::string theme = home.write("theme.conf", "bogus = 1\n");
  // Standard output stays empty in each case, and problems go to standard error with status 1. The
  // case that names the bad file and then the good one passes, because the later --config-file
  // replaces the earlier.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--config-file=" + bad},
       1,
       "",
       bad + ":1:bogus-key: unknown field\n" + bad + ":2:font-size: invalid value \"zz\"\n" + bad +
           ":3:keybind: invalid value \"ctrl+a=new_tabb\": no such action; +list-actions lists them\n"},
      {{"--config-file=" + good}, 0, "", ""},
      // A file not read to its end is no valid file.
      {{"--config-file=" + cut}, 1, "", cut + ":1: line longer than 4094 bytes, the rest of the file is not read\n"},
      {{"--config-file=" + ranged},
       1,
       "",
       ranged + ":1:font-size: invalid value \"0\": must be between 1 and 255\n" + ranged +
           ":2:background-opacity: invalid value \"nan\": must be between 0 and 1\n" + ranged +
           ":3:font-size: invalid value \"256\": must be between 1 and 255\n"},
      {{"--config-file=" + bad, "--config-file=" + good}, 0, "", ""},
      {{"--config-file=" + missing},
       1,
       "",
       "CLI action failed error=error.FileNotFound: the configuration file \"" + missing +
           "\" cannot be read: No such file or directory\n"},
      // An empty file sets nothing and is valid; a folder is no file.
      {{"--config-file=" + empty}, 0, "", ""},
      {{"--config-file=" + folder}, 1, "", "config-file " + folder + ": not reading because it is not a file\n"},
      {{"--config-file"},
       1,
       "",
       "CLI action failed error=error.ValueRequired: \"--config-file\" needs a value, as in "
       "--config-file=VALUE\n"},
      {{"extra"},
       1,
       "",
       "CLI action failed error=error.InvalidField: \"extra\" is not an option of +validate-config; "
       "options are written --name or --name=value\n"},
      // Configuration keys are read by the loader, like the files' lines,
      // and named as they were typed.
      {{"--font-size=zz"}, 1, "", "--font-size: invalid value \"zz\"\n"},
      {{"--font-size=14"}, 0, "", ""},
      {{"--font-size=-1"}, 1, "", "--font-size: invalid value \"-1\": must be between 1 and 255\n"},
      // A theme's problems are said once, its own lines' with their place.
      {{"--theme=a/b"}, 1, "", "theme \"a/b\" cannot include path separators unless it is an absolute path\n"},
      {{"--theme=" + theme}, 1, "", theme + ":1:bogus: unknown field\n"},
      {{}, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"+validate-config"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ToolRun run = run_tool(arguments, home.environment());
    // The last case has no arguments of its own, so there may be no first one to name.
    const std::string what = c.arguments.empty() ? "" : c.arguments[0];
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, c.out) << what;
    // The whole stream is compared, so a problem reported twice or an extra line fails the case.
    EXPECT_EQ(run.err, c.err) << what;
  }
  // Where the log reaches standard error, its line is the only one.
  ToolRun logged = run_tool({"+validate-config", "--config-file"}, home.environment({"PLINKET_LOG=stderr"}));
  EXPECT_TRUE(
      logged.err.ends_with("\nerror: CLI action failed error=error.ValueRequired: \"--config-file\" needs "
                           "a value, as in --config-file=VALUE\n"))
      << logged.err;
  // The log's line has "error: " in front. The same text straight after a line end would be the
  // plain message, printed a second time.
  EXPECT_EQ(logged.err.find("\nCLI action failed"), std::string::npos) << logged.err;
}

TEST(CliConfigActions, ShowConfig) {
  Home home;
  home.write("config/plinket/config.plinket", "font-size = 15\n");
  ToolRun changes = run_tool({"+show-config"}, home.environment());
  EXPECT_EQ(changes.status, 0);
  // Only what differs from the defaults.
  EXPECT_NE(changes.out.find("font-size = 15\n"), std::string::npos) << changes.out;
  // Equality is the stricter check: any further setting listed as changed would fail it.
  EXPECT_EQ(changes.out, "font-size = 15\n");
  EXPECT_EQ(changes.err, "");
  // What finalising fills in on this machine (the shell, the click
  // interval) is no change of the user's.
  Home untouched;
  // This home has no configuration file, so whatever appeared here would be a value the program
  // filled in itself.
  ToolRun nothing = run_tool({"+show-config"}, untouched.environment());
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "");

  ToolRun defaults = run_tool({"+show-config", "--default", "--no-pager"}, home.environment());
  ToolRun all = run_tool({"+show-config", "--changes-only=false"}, home.environment());
  EXPECT_EQ(defaults.status, 0);
  // A lower bound, so that adding a configuration key does not break the test.
  EXPECT_GT(line_count(defaults.out), 200u);
  // The home's file says 15, so 13 shows that --default leaves the file out.
  EXPECT_NE(defaults.out.find("font-size = 13\n"), std::string::npos);
  EXPECT_NE(all.out.find("font-size = 15\n"), std::string::npos);
  // Both listings cover the same keys and differ in values, so their line counts agree.
  EXPECT_EQ(line_count(all.out), line_count(defaults.out));

  ToolRun docs = run_tool({"+show-config", "--default", "--docs"}, home.environment());
  // The empty value sets docs back to its default, which is off, so the output must equal the
  // listing without documentation byte for byte.
  ToolRun docs_off = run_tool({"+show-config", "--default", "--docs", "--docs="}, home.environment());
  EXPECT_GT(line_count(docs.out), line_count(defaults.out));
  EXPECT_NE(docs.out.find("\n# "), std::string::npos);
  EXPECT_EQ(docs_off.out, defaults.out);

  // Configuration keys on the command line go over the files; options
  // of neither kind are refused.
  ToolRun option = run_tool({"+show-config", "--font-size=20"}, home.environment());
  EXPECT_EQ(option.status, 0);
  EXPECT_NE(option.out.find("font-size = 20\n"), std::string::npos) << option.out;
  EXPECT_EQ(option.err, "");
  // A size no terminal can be drawn at leaves the file's.
  ToolRun refused = run_tool({"+show-config", "--font-size=0"}, home.environment());
  // 0 is outside the allowed 1 to 255, so the setting is dropped and the 15 from the file stays in
  // force.
  EXPECT_NE(refused.out.find("font-size = 15\n"), std::string::npos) << refused.out;
  ToolRun bad = run_tool({"+show-config", "--font-sizes=20"}, home.environment());
  EXPECT_EQ(bad.status, 1);
  // "font-sizes" is one letter away from a real key and must not be taken for it. The refusal
  // comes before any setting is printed.
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(
      bad.err,
      "CLI action failed error=error.InvalidField: \"--font-sizes=20\" is not an option of +show-config; "
      "+show-config --help lists its options\n");
}

// Runs the tool on a pseudo-terminal and returns what it wrote there, with the exit status in the
// last parameter. The terminal turns "\n" into "\r\n", which is why the expected texts below end
// that way.
std::string run_on_pty(const Home& home, const std::vector<std::string>& arguments, std::vector<std::string> extra,
                       int& status) {
  ToolRun run = test::run_tool_on_pty(arguments, home.environment(std::move(extra)));
  status = run.status;
  return run.out;
}

TEST(CliConfigActions, ShowConfigPagesOnATerminal) {
  Home home;
  home.write("config/plinket/config.plinket", "font-size = 15\n");
  // rev turns each line round, so "font-size = 15" becomes "51 = ezis-tnof" and proves that the
  // pager ran. PLINKET_PAGER goes before PAGER, and when set but empty it turns paging off instead
  // of falling back to PAGER. env as the pager prints the environment it was given, which shows
  // LESS=FRX being added only when the user has no LESS.
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    std::string_view out;  // one line of it
  } cases[] = {
      {{"PLINKET_PAGER=rev"}, {}, "51 = ezis-tnof\r\n"},
      {{"PAGER=rev"}, {}, "51 = ezis-tnof\r\n"},
      {{"PLINKET_PAGER=", "PAGER=rev"}, {}, "font-size = 15\r\n"},
      {{"PAGER="}, {}, "font-size = 15\r\n"},
      // The whole value names the program, so this one does not exist.
      {{"PAGER=rev -x"}, {}, "font-size = 15\r\n"},
      {{"PAGER=rev"}, {"--no-pager"}, "font-size = 15\r\n"},
      // less itself: a text that fits on the screen is printed and less
      // quits without a key, unless the user's LESS says otherwise.
      {{"TERM=xterm-256color"}, {}, "font-size = 15\x1b[m\r\n"},
      {{"PLINKET_PAGER=env"}, {}, "LESS=FRX\r\n"},
      {{"PLINKET_PAGER=env", "LESS=-S"}, {}, "LESS=-S\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"+show-config"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // Starts at a value that is not success, so a status that was never filled in cannot pass.
    int status = -1;
    const std::string out = run_on_pty(home, arguments, c.environment, status);
    // Messages name a case by its first environment entry, so each case needs at least one.
    EXPECT_NE(out.find(c.out), std::string::npos) << c.environment[0] << ": " << out;
    // env ends before it reads what it is sent.
    if (c.environment[0] != "PLINKET_PAGER=env") {
      EXPECT_EQ(status, 0) << c.environment[0];
    }
  }
}

TEST(CliConfigActions, ListColorsPlain) {
  Home home;
  ToolRun run = run_tool({"+list-colors"}, home.environment());
  EXPECT_EQ(run.status, 0);
  // An exact count: a colour name added to or dropped from the list has to be reflected here and
  // in the test for a terminal without a width.
  EXPECT_EQ(line_count(run.out), 782u);
  EXPECT_TRUE(run.out.starts_with("alice blue = #f0f8ff\nAliceBlue = #f0f8ff\nantique white = #faebd7\n"
                                  "AntiqueWhite = #faebd7\nAntiqueWhite1 = #ffefdb\n"));
  EXPECT_TRUE(run.out.ends_with("yellow3 = #cdcd00\nyellow4 = #8b8b00\nYellowGreen = #9acd32\n"));
  EXPECT_NE(run.out.find("\nnavy = #000080\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nred = #ff0000\n"), std::string::npos);
  // Output that does not go to a terminal must be free of escape sequences, so that it can be
  // piped.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  // "no" is not an accepted spelling of false, so the action fails instead of guessing.
  EXPECT_EQ(run_tool({"+list-colors", "--plain=no"}, home.environment()).status, 1);
}

TEST(CliConfigActions, ListColorsColumns) {
  // With 22 as the second argument, n columns fit from n * 37 - 2 cells on. 72 cells hold two and
  // 71 only one; 80 still hold two, as three would need 109. However narrow the width, even zero,
  // the answer is at least one column.
  struct Case {
    uint16_t width;
    uint16_t columns;
  } cases[] = {{80, 2}, {2 * 37 - 2, 2}, {2 * 37 - 3, 1}, {5 * 37 - 2, 5}, {0, 1}, {10, 1}};
  for (const Case& c : cases) EXPECT_EQ(list_colors_columns(c.width, 22), c.columns) << c.width;
  // A space sorts before a letter, and a name sorts before a longer one that begins with it.
  EXPECT_TRUE(list_colors_name_less("alice blue", "AliceBlue"));
  EXPECT_TRUE(list_colors_name_less("AntiqueWhite", "AntiqueWhite1"));
  // Case is ignored: after "yellow" the digit 4 comes before the letter g. Plain byte order would
  // put the capital Y first and give the opposite answer.
  EXPECT_FALSE(list_colors_name_less("YellowGreen", "yellow4"));
}

TEST(CliConfigActions, ListColorsTableOnATerminal) {
  Home home;
  int status = -1;
  const std::string out = run_on_pty(home, {"+list-colors"}, {}, status);
  EXPECT_EQ(status, 0);
  // 80 cells: two columns of 392 rows, one line each.
  size_t lines = 0;
  // Steps over the two bytes of each match, so every line end is counted once.
  for (size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 392u);
  // The name is padded to the column's width and the value is written in its own colour: f0, f8
  // and ff are 240, 248 and 255. The next check looks for the same colour as the background of two
  // blanks.
  EXPECT_NE(out.find("alice blue             = \x1b[38:2:240:248:255m#f0f8ff"), std::string::npos);
  EXPECT_NE(out.find("\x1b[48:2:240:248:255m  "), std::string::npos);
  EXPECT_NE(out.find("\x1b[?2027l"), std::string::npos);
  // With a single space before "=" this is the plain listing's form, which must not be mixed into
  // the table.
  EXPECT_EQ(out.find("alice blue = #"), std::string::npos);
}

// The environment that makes the full-screen actions leave colour out or
// write direct colours with semicolons counts for the inline listings too.
TEST(CliConfigActions, InlineListingsFollowTheColourEnvironment) {
  Home home;
  // Three of the variables switch direct colours from colons to semicolons, and
  // TARNIX_FORCE_LEGACY_SGR does so even when empty. NO_COLOR counts only with a value: when
  // empty, the colours stay and keep their colons. "8:2:" is the common part of the foreground and
  // background sequences, so one search covers both.
  struct Case {
    std::vector<std::string> environment;
    std::string_view written;  // a sequence of alice blue's row, or its text alone
    std::string_view left_out;
  } cases[] = {
      {{"TERM_PROGRAM=vscode"}, "\x1b[38;2;240;248;255m#f0f8ff", "\x1b[38:2:"},
      {{"TERMUX_VERSION=0.118"}, "\x1b[48;2;240;248;255m  ", "\x1b[48:2:"},
      {{"TARNIX_FORCE_LEGACY_SGR="}, "\x1b[38;2;240;248;255m#f0f8ff", "\x1b[38:2:"},
      {{"NO_COLOR=1"}, "alice blue             = #f0f8ff", "8:2:"},
      {{"NO_COLOR="}, "\x1b[38:2:240:248:255m#f0f8ff", "\x1b[38;2;"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string out = run_on_pty(home, {"+list-colors"}, c.environment, status);
    EXPECT_EQ(status, 0) << c.environment[0];
    EXPECT_NE(out.find(c.written), std::string::npos) << c.environment[0];
    // Finding the wanted form is not enough; the other form must be gone from the whole output,
    // not just from this row.
    EXPECT_EQ(out.find(c.left_out), std::string::npos) << c.environment[0];
  }
  int status = -1;
  const std::string keys = run_on_pty(home, {"+list-keybinds"}, {"NO_COLOR=1"}, status);
  EXPECT_EQ(status, 0);
  // The padding between the modifiers stays without colour, so the columns still line up.
  EXPECT_NE(keys.find("ctrl  + alt   + shift + ,"), std::string::npos) << keys.substr(0, 300);
  // The foreground codes for green, yellow, blue and magenta.
  for (std::string_view colour : {"\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[35m"}) {
    EXPECT_EQ(keys.find(colour), std::string::npos) << "a colour in the key list";
  }
}

TEST(CliConfigActions, ListColorsOnATerminalWithoutAWidthPrintsThePlainLines) {
  Home home;
  // The last argument gives the terminal a width of 0. list_colors_columns would still answer one
  // column for that, yet the plain listing is expected here instead of a table.
  const ToolRun run = test::run_tool_on_pty({"+list-colors"}, home.environment(), 0);
  EXPECT_EQ(run.status, 0);
  size_t lines = 0;
  // Each plain line holds " = #" once, so this counts colours and not line ends, which other
  // terminal output could add to.
  for (size_t at = 0; (at = run.out.find(" = #", at)) != std::string::npos; at += 4) ++lines;
  EXPECT_EQ(lines, 782u);
  EXPECT_NE(run.out.find("\r\nnavy = #000080\r\n"), std::string::npos);
  EXPECT_EQ(run.out.find("\x1b[38:2:"), std::string::npos);
  // The terminal is given back before the lines.
  EXPECT_LT(run.out.find("\x1b[?2027l"), run.out.find("alice blue = #f0f8ff"));
}

}  // namespace
}  // namespace plinket::cli
