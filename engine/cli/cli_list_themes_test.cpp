// +list-themes as a shell runs it: the plain list with its options and
// messages, and the browser on a real pseudo-terminal driven by typed keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

using test::run_tool;
using test::ToolRun;

// A user theme folder and a resources folder of the test's own.
struct Themes {
  // Declared first because members are initialized in declaration order and both paths below are
  // built from home.root.
  test::TestHome home;
  std::string user_dir = (home.root / "config/plinket/themes").string();
  std::string resources = (home.root / "res").string();

  // Both theme folders exist and are empty before a test adds anything, so a listing with no
  // themes is not confused with a missing folder.
  Themes() {
    std::filesystem::create_directories(user_dir);
    std::filesystem::create_directories(resources + "/themes");
  }
  // Writes a theme file holding a single background line and returns its path. The background is
  // what the --color cases depend on.
  std::string user(const std::string& name, const std::string& background) const {
    return home.write("config/plinket/themes/" + name, "background = " + background + "\n");
  }
  std::string shipped(const std::string& name, const std::string& background) const {
    return home.write("res/themes/" + name, "background = " + background + "\n");
  }
  // Takes the extra variables by value so that the resources folder can be appended to them. A
  // test that wants the tool to find no resources calls home.environment() directly instead.
  std::vector<std::string> environment(std::vector<std::string> extra = {}) const {
    extra.push_back("PLINKET_RESOURCES_DIR=" + resources);
    return home.environment(extra);
  }
};

// Each case compares the whole of standard output, so order, origin labels and absent entries are
// all checked at once. The order ignores case: by plain byte values "ABD" would come before "ab".
TEST(CliListThemes, PlainListAndItsOptions) {
  Themes t;
  const std::string abc = t.shipped("abc", "#000000");
  t.shipped("ABD", "#808080");
  // This grey and the one above are one step apart, 0x7f and 0x80 in each channel. The cases below
  // expect the first under dark and the second under light, which pins the boundary between them.
  t.user("ab", "#7f7f7f");
  // Neither this file nor the subfolder made next appears in an expected output: both have to be
  // skipped without a message.
  t.shipped(".DS_Store", "#000000");
  std::filesystem::create_directories(t.resources + "/themes/folder");
  // A link to a regular file counts as a theme. It is labelled by the folder that holds the link,
  // so it is "(user)" though its target is a resource, and it is dark because the target's
  // background is black.
  std::filesystem::create_symlink(abc, t.user_dir + "/linked");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
  } cases[] = {
      {{}, 0, "ab (user)\nabc (resources)\nABD (resources)\nlinked (user)\n"},
      {{"--plain=false"}, 0, "ab (user)\nabc (resources)\nABD (resources)\nlinked (user)\n"},
      {{"--path", "--color=light"}, 0, "ABD (resources) " + t.resources + "/themes/ABD\n"},
      {{"--color=dark"}, 0, "ab (user)\nabc (resources)\nlinked (user)\n"},
      {{"--color=light", "--color="}, 0, "ab (user)\nabc (resources)\nABD (resources)\nlinked (user)\n"},
      {{"--path=false", "--color=all"}, 0, "ab (user)\nabc (resources)\nABD (resources)\nlinked (user)\n"},
  };
  // An empty value puts an option back to its default: "--color=light" followed by "--color="
  // lists all four themes again.
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"+list-themes"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ToolRun run = run_tool(arguments, t.environment());
    // The last argument labels a failure; for the case without options that is the action name
    // itself.
    EXPECT_EQ(run.status, c.status) << arguments.back();
    EXPECT_EQ(run.out, c.out) << arguments.back();
    EXPECT_EQ(run.err, "");
  }
}

// A valid theme is present in every case, so empty standard output shows that the options are
// checked before anything is listed. The "--bogus --help" case shows that a later --help does not
// rescue an earlier unknown option.
TEST(CliListThemes, OptionErrorsComeBeforeAnyListing) {
  Themes t;
  t.shipped("abc", "#000000");
  struct Case {
    std::vector<std::string> arguments;
    std::string_view error;
  } cases[] = {
      {{"--color"}, "ValueRequired"},     {{"--color=Dark"}, "InvalidValue"},
      {{"--paths"}, "InvalidField"},      {{"-p"}, "InvalidField"},
      {{"--"}, "InvalidField"},           {{"--plain=maybe"}, "InvalidValue"},
      {{"--bogus", "--help"}, "InvalidField"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"+list-themes"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The error is looked for in the log, so the log has to be sent to standard error for this
    // run.
    ToolRun run = run_tool(arguments, t.environment({"PLINKET_LOG=stderr"}));
    EXPECT_EQ(run.status, 1) << arguments[1];
    EXPECT_EQ(run.out, "") << arguments[1];
    // The refused argument follows the error.
    EXPECT_NE(run.err.find("CLI action failed error=error." + std::string(c.error) + ": \"" + c.arguments[0] +
                           "\""),
              std::string::npos)
        << arguments[1] << ": " << run.err;
  }
  // After a valid option --help wins over the listing and the status is 0. Only the first and last
  // lines of the text are compared, so the middle may change freely.
  ToolRun help = run_tool({"+list-themes", "--color=dark", "--help"}, t.environment());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("The `list-themes` command is used to preview or list all the available\n"));
  EXPECT_TRUE(help.out.ends_with("This can be `dark`, `light`, or `all`. The default is `all`.\n"));
}

TEST(CliListThemes, MessagesOnStandardError) {
  Themes t;
  // Nothing anywhere: a message of its own line, and status 1.
  ToolRun none = run_tool({"+list-themes"}, t.environment());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "No themes found, check to make sure that the themes were installed correctly.\n");

  // A user folder that is a file is reported; the others still list.
  std::filesystem::remove(t.user_dir);
  // The write needs the folder gone first. The plain remove above is enough because no user theme
  // has been added yet, and it would fail on a folder with entries.
  t.home.write("config/plinket/themes", "not a folder");
  t.shipped("Nord", "#2e3440");
  ToolRun blocked = run_tool({"+list-themes"}, t.environment());
  // One unreadable source is not a failure while the other still gives a theme; status 1 is for
  // finding none at all.
  EXPECT_EQ(blocked.status, 0);
  EXPECT_EQ(blocked.out, "Nord (resources)\n");
  EXPECT_EQ(blocked.err, "error trying to open " + t.user_dir + ": error.NotDir\n");

  // The build tree holds no resources: said once, and the user's themes
  // are still listed.
  std::filesystem::remove(t.user_dir);
  // The themes path does not exist at this point, so this relies on home.write making the parent
  // folders again.
  t.user("Mine", "#000000");
  // Uses the home's own environment, which lacks PLINKET_RESOURCES_DIR.
  ToolRun no_resources = run_tool({"+list-themes"}, t.home.environment());
  EXPECT_EQ(no_resources.status, 0);
  EXPECT_EQ(no_resources.out, "Mine (user)\n");
  EXPECT_EQ(no_resources.err,
            "Could not find the Plinket resources directory. Please ensure that Plinket is installed correctly.\n");
}

TEST(CliListThemes, AThemeThatCannotBeReadEndsTheListWithWhatWasListed) {
  Themes t;
  t.shipped("a", "#000000");
  // The link's target does not exist, so opening it fails. Its name sorts between the two good
  // themes: "a" is already printed when the failure comes and "c" is never reached.
  std::filesystem::create_symlink(t.home.root / "nowhere", t.resources + "/themes/b");
  t.shipped("c", "#000000");
  ToolRun run = run_tool({"+list-themes"}, t.environment({"PLINKET_LOG=stderr"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "a (resources)\n");
  EXPECT_NE(run.err.find("error=error.FileNotFound: the theme file \"" + t.resources + "/themes/b\" cannot be read"),
            std::string::npos)
      << run.err;
}

// What the alternate screen shows after the bytes so far: text placed by
// absolute cursor moves; colours, links and modes are dropped. Only the
// columns before `width` are kept.
std::vector<std::string> alt_screen(std::string_view bytes, size_t rows = 30, size_t width = SIZE_MAX) {
  // The number of rows is fixed while each row grows as text lands in it. A cell is a string
  // because one character may take several UTF-8 bytes.
  std::vector<std::vector<std::string>> cells(rows);
  size_t row = 0, col = 0;
  for (size_t i = 0; i < bytes.size();) {
    // Made unsigned so that bytes from 0x80 up compare as large values, not negative ones.
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // A control sequence runs to its first byte in the range 0x40 to 0x7e; what lies between is
      // its parameters.
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      const std::string params(bytes.substr(i + 2, end - i - 2));
      if (end < bytes.size() && bytes[end] == 'H') {
        const size_t semicolon = params.find(';');
        // Cursor positions count from 1, and a missing or zero value means 1. "5;10" gives row 4
        // and column 9, since atoi stops at the semicolon, and an empty parameter gives the top
        // left corner.
        row = size_t(std::max(1, std::atoi(params.c_str()))) - 1;
        col = semicolon == std::string::npos ? 0 : size_t(std::max(1, std::atoi(params.c_str() + semicolon + 1))) - 1;
      }
      if (end < bytes.size() && bytes[end] == 'C') col += size_t(std::max(1, std::atoi(params.c_str())));
      // Sequences other than H and C are skipped, erases included, so old text leaves this model
      // only when something is written over it. A sequence cut off at the end puts i past the last
      // byte and ends the loop.
      i = end + 1;
    } else if (c == 0x1b && i + 1 < bytes.size() && (bytes[i + 1] == ']' || bytes[i + 1] == '_' || bytes[i + 1] == 'P')) {
      const size_t st = bytes.find("\x1b\\", i + 2);
      const size_t bel = bytes.find('\a', i + 2);
      const size_t end = std::min(st == std::string_view::npos ? bytes.size() : st + 1, bel);
      i = end == std::string_view::npos ? bytes.size() : end + 1;
    } else if (c == 0x1b) {
      i += 2;
    } else if (c == '\r') {
      col = 0, ++i;
    } else if (c == '\n') {
      // A line feed alone keeps the column; only a carriage return goes back to the first one.
      ++row, ++i;
    } else {
      // The lead byte gives the length of the UTF-8 character: "❯" starts with 0xE2, so its three
      // bytes go into one cell.
      const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (row < rows && col < width) {
        // Columns jumped over by a cursor move are filled with spaces, so text keeps its distance
        // from the left edge.
        if (cells[row].size() <= col) cells[row].resize(col + 1, " ");
        cells[row][col] = std::string(bytes.substr(i, length));
      }
      // Four-byte characters are taken as two columns wide and others as one. The column advances
      // even when the cell was outside the kept area, so later text still lands correctly.
      col += length == 4 ? 2 : 1;
      i += length;
    }
  }
  std::vector<std::string> lines;
  for (const auto& line : cells) {
    std::string text;
    for (const std::string& cell : line) text += cell;
    // For a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is
    // erased. That is why tests can compare an unused row with "".
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  return lines;
}

// The browser on a fresh pseudo-terminal of 24 rows and 100 columns.
struct Browser {
  std::string path = test::tool_path();
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  tui::test::PtyChild child;

  Browser(const Themes& t, std::vector<std::string> options = {})
      : arguments(options), environment(t.environment({"TERM=xterm-256color"})) {
    arguments.insert(arguments.begin(), "+list-themes");
    // The vectors are built before the child starts, which leaves the child only system calls to
    // make before it becomes the tool.
    test::ExecVectors vectors(path, arguments, environment);
    child = tui::test::pty_child_start([&] {
      // Rows come first, then columns; the pixel sizes stay 0. Setting this ahead of execve means
      // the tool finds the size in place when it starts.
      winsize size{24, 100, 0, 0};
      ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
      execve(path.c_str(), vectors.argv.data(), vectors.envp.data());
      // Reached only when execve fails; 127 is the status a shell gives for a command it cannot
      // run.
      return 127;
    });
    // The device attributes are the last answer the capability queries wait for.
    if (tui::test::pty_child_read_until(child, "\x1b[c")) tui::test::pty_child_type(child, "\x1b[?62;22c");
  }
  // Types ctrl+c and waits for the child, so a test that leaves early through an ASSERT does not
  // leave the tool running.
  ~Browser() {
    if (child.master >= 0) {
      tui::test::pty_child_type(child, "\x03");
      tui::test::pty_child_wait(child);
    }
  }
  // Replays all output since the start, because what is on the screen is the sum of every frame
  // and not just the last.
  std::vector<std::string> screen() const { return alt_screen(child.output); }
  // The last frame begun has been written out whole.
  bool frame_complete() const {
    // Mode 2026 marks synchronized updates: "h" begins a frame and "l" ends it. If the last begin
    // lies after the last end, a frame is only partly read and its screen could mix old and new
    // rows.
    const size_t begun = child.output.rfind("\x1b[?2026h");
    const size_t ended = child.output.rfind("\x1b[?2026l");
    return ended != std::string::npos && (begun == std::string::npos || begun < ended);
  }
  // The list pane alone.
  std::vector<std::string> list() const { return alt_screen(child.output, 30, 32); }
  // Types `keys` (when given) and reads until the screen passes `check`
  // (five seconds at most); the screen is returned either way.
  template <typename Check>
  std::vector<std::string> until(std::string_view keys, Check check) {
    if (!keys.empty()) tui::test::pty_child_type(child, keys);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The check runs only on a complete frame. A timeout does not fail the test here, so callers
    // repeat the condition in an EXPECT or ASSERT on the returned screen.
    while (!(frame_complete() && check(screen())) && std::chrono::steady_clock::now() < deadline) {
      pollfd p{child.master, POLLIN, 0};
      // The short wait brings the loop back to the deadline even when the tool writes nothing.
      if (poll(&p, 1, 50) <= 0) continue;
      char bytes[4096];
      const ssize_t n = read(child.master, bytes, sizeof bytes);
      // End of file or an error means that no more output will come, so waiting longer is useless.
      if (n <= 0) break;
      child.output.append(bytes, size_t(n));
    }
    return screen();
  }
  // The row whose list entry is selected.
  std::vector<std::string> until_selected(std::string_view keys, size_t row, std::string_view name) {
    // Compares only the start of the row, because the preview's text follows on the same row.
    return until(keys, [&](const std::vector<std::string>& s) { return s[row].starts_with("❯ " + std::string(name)); });
  }
  int quit(std::string_view keys) {
    tui::test::pty_child_type(child, keys);
    return tui::test::pty_child_wait(child);
  }
};

// Looks at one row at a time: text that wraps onto a second row is not found.
bool has(const std::vector<std::string>& screen, std::string_view text) {
  return std::ranges::any_of(screen, [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(CliListThemesBrowser, MovesThroughTheListAndPreviewsTheSelection) {
  Themes t;
  // Adding 100 gives every name three digits, so name order is number order. Twelve themes fit in
  // 24 rows, so nothing scrolls and a theme's row is its index in the list.
  for (int i = 1; i <= 12; ++i) t.shipped("t" + std::to_string(100 + i), "#101010");
  Browser b(t);
  auto screen = b.until_selected("", 0, "t101");
  ASSERT_TRUE(screen[0].starts_with("❯ t101")) << screen[0];
  EXPECT_TRUE(screen[0].find("❮") != std::string::npos);
  EXPECT_NE(screen[1].find("t101"), std::string::npos) << "the preview's header names the theme";
  EXPECT_NE(screen[2].find(t.resources + "/themes/t101"), std::string::npos);
  // Entry 12 is followed here because its label changes with the number base: "12" in decimal and
  // "0c" in hexadecimal, switched below with "x" and "d".
  EXPECT_TRUE(has(screen, "12 ████")) << "decimal palette labels";

  EXPECT_TRUE(b.until_selected("jjjjj", 5, "t106")[5].starts_with("❯ t106"));
  // From row 5 a full page would go far past the twelfth theme, so the selection has to stop at
  // row 11. Page Up is tested the same way against row 0.
  EXPECT_TRUE(b.until_selected("\x1b[6~", 11, "t112")[11].starts_with("❯ t112")) << "Page Down stops at the end";
  EXPECT_TRUE(b.until_selected("kkkkkk", 5, "t106")[5].starts_with("❯ t106"));
  EXPECT_TRUE(b.until_selected("\x1b[5~", 0, "t101")[0].starts_with("❯ t101")) << "Page Up stops at the start";
  EXPECT_TRUE(b.until_selected("G", 11, "t112")[11].starts_with("❯ t112"));
  EXPECT_TRUE(b.until_selected("g", 0, "t101")[0].starts_with("❯ t101"));

  screen = b.until("x", [](const auto& s) { return has(s, " 0c ████"); });
  EXPECT_TRUE(has(screen, " 0c ████")) << "hexadecimal labels";
  screen = b.until("d", [](const auto& s) { return has(s, "12 ████"); });
  EXPECT_TRUE(has(screen, "12 ████"));
  EXPECT_EQ(b.quit("q"), 0);
  // Leaving the alternate screen gives the user's earlier terminal contents back. Other bytes may
  // follow the sequence, so finding it anywhere is enough.
  EXPECT_TRUE(b.child.output.ends_with("\x1b[?1049l") || b.child.output.find("\x1b[?1049l") != std::string::npos);
}

TEST(CliListThemesBrowser, SearchNarrowsTheListAndQTypesInIt) {
  Themes t;
  t.shipped("Dracula", "#282a36");
  t.shipped("Solarized Dark", "#002b36");
  t.shipped("Solarized Dark Higher Contrast", "#001e26");
  Browser b(t);
  b.until_selected("", 0, "Dracula");
  // Row 2 is checked in the list pane alone because the preview also writes on that row of the
  // full screen. It turns blank once the three themes are down to two.
  auto screen = b.until("/sd", [&](const auto& s) { return has(s, "│sd") && b.list()[2].empty(); });
  // Neither name has "s" and "d" side by side, so a match does not need adjacent letters. The
  // shorter name is expected ahead of the longer one.
  EXPECT_TRUE(screen[0].starts_with("❯ Solarized Dark")) << screen[0];
  EXPECT_TRUE(screen[1].starts_with("  Solarized Dark Higher Contrast")) << screen[1];
  EXPECT_TRUE(has(screen, "│sd")) << "the search box";
  // In the search box "q" is a letter: nothing has a q, so nothing is shown.
  screen = b.until("q", [](const auto& s) { return has(s, "No theme found!"); });
  EXPECT_TRUE(has(screen, "No theme found!"));
  EXPECT_EQ(b.list()[0], "");
  // Clearing the search brings every theme back.
  screen = b.until("\x18", [](const auto& s) { return s[2].starts_with("  Solarized Dark Higher"); });
  // Either form passes: what matters is that Dracula is back on the first row, not whether it is
  // selected.
  EXPECT_TRUE(screen[0].starts_with("  Dracula") || screen[0].starts_with("❯ Dracula")) << screen[0];
  // ctrl+/ as a terminal without the kitty protocol sends it (0x1F) clears
  // the search too, and such control bytes never go into the search text.
  screen = b.until("q", [](const auto& s) { return has(s, "No theme found!"); });
  // The "q" before this was typed without a new "/", so clearing empties the search box but leaves
  // it open.
  screen = b.until("\x1f", [](const auto& s) { return s[2].starts_with("  Solarized Dark Higher"); });
  EXPECT_TRUE(screen[2].starts_with("  Solarized Dark Higher")) << "ctrl+/ kept the search";
  // The control byte 0x1C sits between the two letters and must vanish: the box has to read "dr"
  // with a blank after it.
  screen = b.until("d\x1cr", [](const auto& s) { return has(s, "│dr "); });
  EXPECT_TRUE(screen[0].starts_with("❯ Dracula")) << screen[0];
  // Empties the box so that the loop below starts from no search text on its first round, as it
  // does on the second.
  screen = b.until("\x18", [](const auto& s) { return s[2].starts_with("  Solarized Dark Higher"); });
  // ctrl+w and alt+Backspace, as a terminal sends them, delete the word.
  for (std::string_view erase : {"\x17", "\x1b\x7f"}) {
    screen = b.until("dr", [&](const auto& s) { return has(s, "│dr") && b.list()[1].empty(); });
    // Stops the test here if the search did not take, since deleting a word would then prove
    // nothing.
    ASSERT_TRUE(screen[0].starts_with("❯ Dracula")) << screen[0];
    screen = b.until(erase, [](const auto& s) { return s[2].starts_with("  Solarized Dark Higher"); });
    EXPECT_TRUE(screen[2].starts_with("  Solarized Dark Higher")) << "the search kept its word";
  }
  // ctrl+c quits from the search box too.
  EXPECT_EQ(b.quit("\x03"), 0);
}

TEST(CliListThemesBrowser, FilterCyclesBackToWhereItStarted) {
  Themes t;
  t.shipped("Dark One", "#000000");
  t.shipped("Light One", "#ffffff");
  t.shipped("Dark Two", "#202020");
  // Starts on dark, so the cycle under test is dark, light, all and dark again.
  Browser b(t, {"--color=dark"});
  // By name the list is Dark One, Dark Two, Light One. With the dark filter the third row must
  // therefore be blank.
  auto screen = b.until_selected("", 0, "Dark One");
  EXPECT_TRUE(screen[1].starts_with("  Dark Two")) << screen[1];
  EXPECT_EQ(b.list()[2], "");
  // The selected dark theme is not in the light list, so the selection moves to the only theme
  // there is.
  screen = b.until_selected("f", 0, "Light One");
  EXPECT_EQ(b.list()[1], "");
  // All themes: the light one stays selected, in its place in the list.
  screen = b.until_selected("f", 2, "Light One");
  EXPECT_TRUE(screen[2].starts_with("❯ Light One")) << screen[2];
  // Dark again: the selection left with it and goes to the top.
  screen = b.until("f", [&](const auto& s) { return s[0].starts_with("❯ Dark One") && b.list()[2].empty(); });
  EXPECT_TRUE(screen[0].starts_with("❯ Dark One")) << screen[0];
  EXPECT_TRUE(screen[1].starts_with("  Dark Two")) << screen[1];
  // With no window or search open, Escape quits with status 0.
  EXPECT_EQ(b.quit("\x1b"), 0);
}

TEST(CliListThemesBrowser, HelpAndTheSaveDialogWriteTheAutoTheme) {
  Themes t;
  t.home.write_config("font-size = 14\n");
  t.shipped("Nord", "#2e3440");
  Browser b(t);
  b.until_selected("", 0, "Nord");
  auto screen = b.until("?", [](const auto& s) { return has(s, "Toggle help window."); });
  EXPECT_TRUE(has(screen, "F1, ?, ^H    — Toggle help window."));
  EXPECT_TRUE(has(screen, "w            — Write theme to auto config file."));
  // Escape closes the help window and the browser keeps running; the next key still reaches it.
  screen = b.until("\x1b", [](const auto& s) { return !has(s, "Toggle help window."); });
  screen = b.until("\r", [](const auto& s) { return has(s, "theme = Nord"); });
  EXPECT_TRUE(has(screen, "config-file = ?auto/theme.plinket"));
  // "w" changes nothing on the screen: wait for the file itself.
  const auto auto_file = t.home.root / "config/plinket/auto/theme.plinket";
  // Typed directly and not through until(), which would have no change on the screen to wait for.
  tui::test::pty_child_type(b.child, "w");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!std::filesystem::exists(auto_file) && std::chrono::steady_clock::now() < deadline) usleep(10'000);
  // The file can exist a moment before its text is in it; the pause gives the write time to
  // finish.
  usleep(50'000);
  // Compares the whole file, so it must hold this one line and nothing else.
  EXPECT_EQ(test::read_all(open(auto_file.c_str(), O_RDONLY | O_CLOEXEC)), "theme = Nord\n");
  EXPECT_EQ(b.quit("q"), 0);
}

// A dangling link among the themes: the browser still opens, and the
// link's preview says why it cannot be shown.
TEST(CliListThemesBrowser, AThemeThatCannotBeReadIsPreviewedWithItsError) {
  Themes t;
  t.shipped("a", "#000000");
  // Kept in a variable because the preview is expected to show this very path.
  const std::string link = t.resources + "/themes/b";
  std::filesystem::create_symlink(t.home.root / "nowhere", link);
  t.shipped("c", "#000000");
  Browser b(t);
  b.until_selected("", 0, "a");
  auto screen = b.until_selected("j", 1, "b");
  // No keys are sent; this only reads on until the error text belonging to the selected link is
  // there.
  screen = b.until("", [](const auto& s) { return has(s, "Unable to open b from:"); });
  EXPECT_TRUE(has(screen, "Unable to open b from:"));
  // Holds only while the path fits on one row, since has() does not join rows.
  EXPECT_TRUE(has(screen, link));
  EXPECT_TRUE(has(screen, "error.FileNotFound"));
  screen = b.until_selected("j", 2, "c");
  // Old cells stay in the model until overwritten, so this also shows that the next preview covers
  // the whole error message.
  EXPECT_FALSE(has(screen, "Unable to open"));
  EXPECT_EQ(b.quit("q"), 0);
}

TEST(CliListThemesBrowser, ResizingKeepsTheListWhereItWasWhileTheSelectionShows) {
  Themes t;
  for (int i = 1; i <= 30; ++i) t.shipped("t" + std::to_string(100 + i), "#000000");
  Browser b(t);
  b.until_selected("", 0, "t101");
  // With 30 themes and 24 rows, selecting the last one puts 30 - 24 + 1 = 7 at the top, which is
  // t107, and t130 on row 23.
  EXPECT_TRUE(b.until_selected("G", 23, "t130")[0].starts_with("  t107")) << "24 rows from the seventh";
  tui::test::pty_child_resize(b.child, 30, 100);
  // Row 29 exists only on the taller terminal, so text there means that the browser has drawn
  // itself at the new size.
  auto screen = b.until("", [](const auto& s) { return !s[29].empty(); });
  // The list is not pulled down to fill the six new rows: t107 stays on top because the selection
  // is still visible.
  EXPECT_TRUE(screen[0].starts_with("  t107")) << screen[0];
  EXPECT_TRUE(screen[23].starts_with("❯ t130")) << screen[23];
  tui::test::pty_child_resize(b.child, 10, 100);
  // Ten rows can no longer show row 23, so the list scrolls just far enough to put the selection
  // on the last row. The top is then 30 - 10 + 1 = 21, which is t121.
  screen = b.until_selected("", 9, "t130");
  EXPECT_TRUE(screen[0].starts_with("  t121")) << screen[0];
  EXPECT_EQ(b.quit("q"), 0);
}

TEST(CliListThemesBrowser, CopiesTheNameOrPathButNotFromAnEmptyList) {
  Themes t;
  const std::string nord = t.shipped("Nord", "#2e3440");
  Browser b(t);
  b.until_selected("", 0, "Nord");
  tui::test::pty_child_type(b.child, "c");
  // OSC 52 is the terminal's clipboard sequence. It carries the text in base64, so the name does
  // not appear in plain letters here.
  EXPECT_TRUE(tui::test::pty_child_read_until(b.child, "\x1b]52;c;Tm9yZA==\x1b\\"));
  tui::test::pty_child_type(b.child, "C");
  EXPECT_TRUE(tui::test::pty_child_read_until(b.child, "\x1b]52;c;"));
  b.until("/zzz", [](const auto& s) { return has(s, "No theme found!") && has(s, "│zzz"); });
  // Escape leaves the search box without quitting. The search itself still applies, so the list
  // stays empty for the keys that follow.
  b.until("\x1b", [](const auto& s) { return !has(s, "│zzz"); });
  // The output already holds the clipboard sequences from the two copies above, so the search for
  // a new one has to start here.
  const size_t before = b.child.output.size();
  // Nothing to copy and nothing to save; the help window still opens.
  auto screen = b.until("c\r?", [](const auto& s) { return has(s, "Toggle help window."); });
  // Keys are handled in order: once the help window for "?" is up, "c" and Enter have been dealt
  // with and any output from them would be present.
  EXPECT_EQ(b.child.output.find("\x1b]52", before), std::string::npos);
  EXPECT_FALSE(has(screen, "To apply this theme"));
  EXPECT_EQ(b.quit("q"), 0);
}

TEST(CliListThemesBrowser, TheWheelMovesTheSelectionAndAClickPicksARow) {
  Themes t;
  for (std::string name : {"a", "b", "c", "d"}) t.shipped(name, "#000000");
  Browser b(t);
  b.until_selected("", 0, "a");
  // Wheel down over the preview.
  EXPECT_TRUE(b.until_selected("\x1b[<65;60;10M", 1, "b")[1].starts_with("❯ b"));
  // A click below the last theme does nothing; a click on a row picks it.
  tui::test::pty_child_type(b.child, "\x1b[<0;5;20M\x1b[<0;5;20m");
  // Moving down one row lands on "c" only if the selection was still on "b", which shows that the
  // click on row 20 changed nothing.
  EXPECT_TRUE(b.until_selected("j", 2, "c")[2].starts_with("❯ c"));
  // Mouse positions count from 1, so a click at row 4 picks index 3. The sequence ending in "M" is
  // the press and the one ending in "m" the release.
  EXPECT_TRUE(b.until_selected("\x1b[<0;5;4M\x1b[<0;5;4m", 3, "d")[3].starts_with("❯ d"));
  EXPECT_EQ(b.quit("q"), 0);
}

// Output on a terminal that is not the process's controlling one: the
// browser has no keys to read, and the failure says how to list instead.
TEST(CliListThemesBrowser, WithoutAControllingTerminalTheFailureNamesThePlainList) {
  Themes t;
  t.shipped("Nord", "#2e3440");
  const std::string path = test::tool_path();
  const std::vector<std::string> arguments{"+list-themes"};
  const std::vector<std::string> environment = t.environment();
  test::ExecVectors vectors(path, arguments, environment);
  tui::test::PtyChild child = tui::test::pty_child_start(
      [&] {
        // The failure is written to standard error, so that is pointed at the terminal too and
        // ends up in child.output.
        dup2(STDOUT_FILENO, STDERR_FILENO);
        execve(path.c_str(), vectors.argv.data(), vectors.envp.data());
        return 127;
      },
      /*controlling=*/false);
  ASSERT_GT(child.pid, 0);
  // Nothing else reads the terminal in this test, so the wait also collects the output compared
  // next. That text ends in "\r\n" because the terminal turns each line feed into both characters.
  EXPECT_EQ(tui::test::pty_child_wait(child), 1);
  EXPECT_EQ(
      child.output,
      "CLI action failed error=error.NoDevice: +list-themes browses in the terminal it runs in, and this "
      "process has no controlling terminal; +list-themes --plain lists the themes\r\n");
}

}  // namespace
}  // namespace plinket::cli
