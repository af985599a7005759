// The full-screen programs a user runs all day, run for real in the
// terminal with a clean set-up in a private home: the editor (its mouse,
// keys, focus events, pastes, cursor shapes and colours), the pager under
// the wheel, and tmux (its title, clipboard, mouse and pastes), and what
// they find after the terminal changes size under them.
#include <functional>
#include <string>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// A tmux server on a socket in the test's home, ended with the test.
struct TmuxServer {
  fs::path socket;
  ~TmuxServer() { (void)std::system((command() + "kill-server 2>/dev/null").c_str()); }
  // The start of a command line that talks to it.
  std::string command() const { return "tmux -S '" + socket.string() + "' "; }
};

class FullScreenProgramsDisplay : public AutomationDisplay {
 protected:
  void SetUp() override {
    AutomationDisplay::SetUp();
    if (home.empty()) return;
    std::ofstream lines(home / "lines.txt");
    for (int i = 1; i <= 300; ++i)
      lines << "line " << (i < 10 ? "00" : i < 100 ? "0" : "") << i << " abcdef\n";
  }

  // A clean editor set-up of the user's: the mouse on, nothing kept
  // between runs, and a file written once the editor has started.
  void writeVimrc(const std::string& more = {}) {
    std::ofstream(home / ".vimrc") << "set nocompatible mouse=a viminfo= noswapfile ttimeout ttimeoutlen=50\n"
                                   << more
                                   << "autocmd VimEnter * call writefile(['up'], $HOME . '/vim-up')\n"
                                   << "autocmd VimLeave * call writefile(['down'], $HOME . '/vim-down')\n";
  }

  // tmux set up with `more`, and a shell without the user's set-up in its
  // panes.
  void writeTmuxConf(const std::string& more = {}) {
    std::ofstream(home / ".tmux.conf") << more << "set -g default-command 'bash --norc --noprofile'\n";
  }

  // Quits the editor and waits until it has gone: keys typed before then
  // would be its own, and lost.
  bool quitVim() {
    fs::remove(home / "vim-down");
    x.type(":q!\n");
    return waitFor([&] { return fs::exists(home / "vim-down"); }, 30s);
  }

  // Asks the running editor for `expression` (a list of lines) and waits
  // for its answer, serving the test's own clipboard meanwhile: the
  // question follows a paste that waits for it.
  std::string askVim(const std::string& expression) {
    const fs::path answer = home / ("answer" + std::to_string(asked_++));
    x.key(XK_Escape, false);
    x.type(":call writefile(" + expression + ", '" + answer.string() + ".part') | call rename('" +
           answer.string() + ".part', '" + answer.string() + "')\n");
    if (!pumpMainContextUntil([&] { return fs::exists(answer); })) return "(no answer)";
    return readFile(answer);
  }

  // Clicks the cell of `grid` until the editor's cursor stands on it; the
  // line and column it stands at, as the editor counts them.
  std::string clickInVim(const CellGrid& grid, int column, int row, std::chrono::seconds limit) {
    const auto [cx, cy] = grid.at(column, row);
    const std::string wanted = std::to_string(row + 1) + " " + std::to_string(column + 1) + "\n";
    std::string where;
    waitFor(
        [&] {
          moveTo(x, cx, cy);
          tap(Button1);
          return (where = askVim("[line('.') . ' ' . col('.')]")) == wanted;
        },
        limit);
    return where;
  }

  // The screen's text as the automation reads it from the shell.
  std::string screenText() {
    const fs::path read = home / ("screen" + std::to_string(asked_++));
    x.type("$Q cat id=. screen=true >" + read.string() + "\n");
    const std::vector<json> reply = replies(read, 1);
    return reply.size() == 1 ? reply[0].value("data", "") : "(no reply)";
  }

  // A press and release of `button` (the wheel's notches too) where the
  // pointer is.
  void tap(unsigned button) {
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
  }

 private:
  int asked_ = 0;
};

// With the mouse on, the editor hears the pointer: a click puts its cursor
// on the cell clicked, a wheel notch scrolls its window, and a drag selects
// the text from the press to the release.
TEST_F(FullScreenProgramsDisplay, TheEditorWithTheMouseOnMovesScrollsAndSelectsWithThePointer) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  writeVimrc();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; vim lines.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  // The editor turns the mouse on once it knows the terminal: a click
  // before that is the terminal's own, so it clicks until the cursor moves.
  ASSERT_EQ(clickInVim(*grid, 4, 6, 30s), "7 5\n");

  // A notch is three rows, each a wheel step the editor scrolls three
  // lines for.
  tap(Button5);
  EXPECT_TRUE(waitFor([&] { return askVim("[line('w0')]") == "10\n"; }, 20s))
      << "a notch down left the window's top at " << askVim("[line('w0')]");

  const auto [fromX, fromY] = grid->at(2, 2);
  const auto [toX, toY] = grid->at(6, 4);
  moveTo(x, fromX, fromY);
  x.button(1, true);
  moveTo(x, (fromX + toX) / 2, (fromY + toY) / 2);
  moveTo(x, toX, toY);
  x.button(1, false);
  x.type("y");
  EXPECT_EQ(askVim("split(getreg('\"'), \"\\n\")"), "ne 012 abcdef\nline 013 abcdef\nline 01\n");
  x.type(":q!\n");
}

// The pager takes no mouse: on its alternate screen a wheel notch reaches
// it as three arrow keys, and it scrolls its text by three lines.
TEST_F(FullScreenProgramsDisplay, TheWheelScrollsThePagerByItsArrowKeys) {
  if (std::system("command -v less >/dev/null") != 0) GTEST_SKIP() << "needs less";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; LESSHISTFILE=- less lines.txt\n");
  // The first line of the pager's screen, as its pipe command sees it.
  int asked = 0;
  const auto topLine = [&] {
    const fs::path answer = home / ("top" + std::to_string(asked++));
    x.type("|.head -1 >" + answer.string() + ".part; mv " + answer.string() + ".part " + answer.string() +
           "\n");
    if (!waitFor([&] { return fs::exists(answer); })) return std::string("(no answer)");
    // The pager waits for a key after its command.
    x.key(XK_Return, false);
    return readFile(answer);
  };
  ASSERT_TRUE(waitFor([&] { return topLine() == "line 001 abcdef\n"; }, 20s)) << "the pager did not start";
  const auto [cx, cy] = grid->at(10, 5);
  moveTo(x, cx, cy);
  tap(Button5);
  tap(Button5);
  EXPECT_TRUE(waitFor([&] { return topLine() == "line 007 abcdef\n"; }, 20s)) << topLine();
  tap(Button4);
  EXPECT_TRUE(waitFor([&] { return topLine() == "line 004 abcdef\n"; }, 20s)) << topLine();
  x.type("q");
}

// The editor redraws to the size the terminal takes while it runs, and
// once it quits the shell's screen is back whole: the lines printed before
// it, with none of the editor's text.
TEST_F(FullScreenProgramsDisplay, TheEditorFollowsAResizeAndTheShellsScreenComesBackWhole) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  writeVimrc();
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; seq -f 'kept-%g' 5; vim lines.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  int rows = 0, columns = 0;
  std::istringstream(askVim("[&lines, &columns]")) >> rows >> columns;
  ASSERT_GT(columns, 20);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  // Its window fills the screen it has now, all rows but the command line,
  // read at one moment: the size may change more than once.
  int narrowRows = 0, narrowColumns = 0, windowRows = 0, windowColumns = 0;
  EXPECT_TRUE(waitFor([&] {
    std::istringstream(askVim("[&lines, &columns, winheight(0) + 1, winwidth(0)]")) >> narrowRows >>
        narrowColumns >> windowRows >> windowColumns;
    return narrowColumns > 0 && narrowColumns < columns && narrowRows < rows && windowRows == narrowRows &&
           windowColumns == narrowColumns;
  })) << "the editor has "
      << narrowRows << "x" << narrowColumns << " of " << rows << "x" << columns << ", its window "
      << windowRows << "x" << windowColumns << "; the pty has " << terminalSize(app).first << "x"
      << terminalSize(app).second << (x.focusIsIn(window) ? "" : ", and the keyboard's focus is elsewhere");
  ASSERT_TRUE(quitVim()) << "the editor never quit";
  // Read until the screen reader's bus answers: on a busy machine a read can go unanswered.
  std::string shown;
  EXPECT_TRUE(waitFor([&] {
    shown = screenText();
    return shown.find("kept-1\nkept-2\nkept-3\nkept-4\nkept-5\n") != std::string::npos;
  })) << shown;
  // The editor's lines by their space: the prompt's host name may hold the letters.
  EXPECT_EQ(shown.find(" abcdef"), std::string::npos) << shown;
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
}

// A click in the editor after the terminal's font grew under it lands on
// the cell of the new size that it hit, and the wheel still scrolls.
TEST_F(FullScreenProgramsDisplay, TheEditorsClicksAfterAResizeLandOnTheCellsOfTheNewSize) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  writeVimrc();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The cells of the larger font, measured before the editor runs.
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
  x.type("clear; vim lines.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  int columns = 0;
  std::istringstream(askVim("[&columns]")) >> columns;
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  int narrow = 0;
  ASSERT_TRUE(waitFor([&] {
    std::istringstream(askVim("[&columns]")) >> narrow;
    return narrow > 0 && narrow < columns;
  })) << "the editor kept " << narrow << " of " << columns << " columns";
  EXPECT_EQ(clickInVim(*grid, 9, 5, 20s), "6 10\n");
  tap(Button5);
  EXPECT_TRUE(waitFor([&] { return askVim("[line('w0')]") == "10\n"; }, 20s))
      << "a notch down left the window's top at " << askVim("[line('w0')]");
  ASSERT_TRUE(quitVim()) << "the editor never quit";
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
}

// tmux, set up as its users do, titles its terminal, copies to the
// desktop's clipboard through it and redraws to the terminal's new size;
// once it has ended, the shell's screen is back whole.
TEST_F(FullScreenProgramsDisplay, TmuxSetsTheTitleCopiesToTheClipboardAndFollowsAResize) {
  if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "needs tmux";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  writeTmuxConf(
      "set -g set-titles on\n"
      "set -g set-titles-string 'tmux-#{session_name}-titled'\n"
      "set -s set-clipboard on\n");
  const TmuxServer server{home / "tmux"};
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; seq -f 'kept-%g' 3; tmux -S $HOME/tmux new-session -s work\n");
  EXPECT_TRUE(waitFor(
      [&] { return terminalList().find("\"title\":\"tmux-work-titled\"") != std::string::npos; }, 30s))
      << terminalList();

  const std::string tmux = server.command();
  ASSERT_EQ(std::system((tmux + "set-buffer -w copied-from-tmux").c_str()), 0);
  std::optional<std::string> copied;
  EXPECT_TRUE(waitFor(
      [&] {
        other.catchUp();
        copied = other.readText();
        return copied == "copied-from-tmux";
      },
      20s))
      << "the clipboard holds " << copied.value_or("nothing");

  // tmux's window takes its client's size, read at one moment: the size
  // may change more than once.
  const auto sizes = [&] {
    return output(tmux +
                  "display -p -t work '#{client_width} #{client_height} #{window_width} #{window_height}'");
  };
  int columns = 0, rows = 0;
  ASSERT_TRUE(waitFor([&] { return std::istringstream(sizes()) >> columns >> rows && columns > 20; }));
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  std::string seen;
  EXPECT_TRUE(waitFor([&] {
    int narrowColumns = 0, narrowRows = 0, windowColumns = 0, windowRows = 0;
    std::istringstream(seen = sizes()) >> narrowColumns >> narrowRows >> windowColumns >> windowRows;
    // The window leaves a row for the status line.
    return narrowColumns < columns && narrowRows < rows && windowColumns == narrowColumns &&
           windowRows == narrowRows - 1;
  })) << "tmux's client and window of "
      << columns << "x" << rows << ": " << seen;

  // Once tmux has ended, the shell's screen is back with what it printed.
  ASSERT_EQ(std::system((tmux + "kill-server").c_str()), 0);
  // The shell reads the keys again once tmux's client has gone.
  ASSERT_TRUE(waitFor([&] {
    for (pid_t shell : childrenOf(app.pid()))
      if (!childrenOf(shell).empty()) return false;
    return true;
  })) << "tmux's client stayed";
  const std::string shown = screenText();
  EXPECT_NE(shown.find("[server exited]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("kept-1\nkept-2\nkept-3\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("tmux-work"), std::string::npos) << shown;
}

// Indented lines pasted into the editor, straight and through tmux, come in
// as the clipboard holds them: the editor knows them for a paste and adds
// no indent of its own to them.
TEST_F(FullScreenProgramsDisplay, LinesPastedIntoTheEditorKeepTheirIndentStraightAndThroughTmux) {
  if (std::system("command -v vim >/dev/null") != 0 || std::system("command -v tmux >/dev/null") != 0)
    GTEST_SKIP() << "needs vim and tmux";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  // The editor writes its text out after each change made in insert mode.
  writeVimrc(
      "set autoindent\n"
      "autocmd TextChangedI * call writefile(getline(1, '$'), $HOME . '/text.part') | "
      "call rename($HOME . '/text.part', $HOME . '/text')\n");
  writeTmuxConf();
  const TmuxServer server{home / "tmux"};
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string pasted = "first:\n    second\n    third\n";
  other.offer(pasted);
  for (const std::string run : {"vim straight.txt", "tmux -S $HOME/tmux new-session vim tmuxed.txt"}) {
    SCOPED_TRACE(run);
    fs::remove(home / "vim-up");
    x.type(run + "\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
    // The editor asks for pastes once it knows the terminal: a paste that
    // came before would be typing, so it pastes until the text is whole.
    std::string text;
    ASSERT_TRUE(waitFor(
        [&] {
          fs::remove(home / "text");
          x.key(XK_Escape, false);
          x.type("ggdGi");
          x.chord({XK_Control_L, XK_Shift_L}, XK_v);
          if (!pumpMainContextUntil([&] { return fs::exists(home / "text"); }, 20s)) return false;
          text = readFile(home / "text");
          return text == pasted + "\n";
        },
        40s))
        << "the editor holds:\n"
        << text;
    x.key(XK_Escape, false);
    ASSERT_TRUE(quitVim()) << "the editor did not quit";
  }
}

// The editor's own colours in true colour, and the curly underline it puts
// under a misspelt word in the colour it names for it. This editor takes
// the curly underline's sequences from the user's set-up, and writes the
// underline's colour only when the set-up names its sequence too.
TEST_F(FullScreenProgramsDisplay, TheEditorsTrueColoursAndItsCurlyUnderlineShow) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  constexpr unsigned long kText = 0x12e0a4, kCurl = 0xe012c8;
  writeVimrc(
      "set termguicolors\n"
      "let &t_Cs = \"\\e[4:3m\" | let &t_Ce = \"\\e[4:0m\"\n"
      "let &t_8u = \"\\e[58:2::%lu:%lu:%lum\"\n"
      "highlight Wrong guifg=#12e0a4 cterm=undercurl guisp=#e012c8\n"
      "autocmd VimEnter * call matchadd('Wrong', 'misspelt')\n");
  std::ofstream(home / "words.txt") << "\n\n   misspelt misspelt misspelt misspelt\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; vim words.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  const auto near = [&](unsigned long colour) {
    size_t count = 0;
    for (unsigned long pixel : x.pixels(window)) count += XServer::distance(pixel, colour) < 60;
    return count;
  };
  size_t text = 0, curl = 0;
  EXPECT_TRUE(waitFor(
      [&] {
        text = near(kText);
        curl = near(kCurl);
        return text > 200 && curl > 30;
      },
      20s))
      << text << " pixels of the text's colour, " << curl << " of the underline's";
  x.type(":q!\n");
}

// The editor asks for a bar while it inserts and a block once it is back in
// its normal mode (before the first insert the cursor keeps the terminal's
// own shape). At the start of an empty line the block fills the cursor's
// cell; the bar straddles the cell's left edge, so it inks a little of the
// strip left of the cell and the cell itself at most by half its thickness.
TEST_F(FullScreenProgramsDisplay, TheEditorsInsertModeShowsTheBarCursorItAsksFor) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  writeVimrc("let &t_SI = \"\\e[6 q\" | let &t_EI = \"\\e[2 q\"\n");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; vim empty.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, int(grid->left), int(grid->top),
                        &left, &top, &child);
  const int width = int(grid->width), height = int(grid->height), strip = std::max(2, width / 4);
  const auto ink = [&](int from, int across) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> corner = x.pixels(window, size.width / 2, size.height - 20, 1, 1);
    size_t count = 0;
    for (unsigned long pixel : x.pixels(window, from, top, across, height))
      count += !corner.empty() && XServer::distance(pixel, corner[0]) > 200;
    return count;
  };
  struct Shape {
    size_t strip = 0, cell = 0;
  } seen;
  const auto look = [&] {
    seen = {ink(left - strip, strip), ink(left, width)};
    return seen;
  };
  const auto block = [&] { return look().cell > size_t(width * height) * 3 / 4 && seen.strip == 0; };
  const auto bar = [&] {
    return look().strip >= size_t(height) / 2 && seen.cell < size_t(width * height) / 4;
  };
  const auto said = [&] {
    return std::to_string(seen.strip) + " left of the cell, " + std::to_string(seen.cell) + " in it";
  };
  x.type("i");
  EXPECT_TRUE(waitFor(bar, 20s)) << "no bar: " << said();
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor(block, 20s)) << "no block: " << said();
  x.type("i");
  EXPECT_TRUE(waitFor(bar, 20s)) << "no bar again: " << said();
  x.key(XK_Escape, false);
  x.type(":q!\n");
}

// tmux with its mouse on: a drag over a pane copies the text it went over
// to the desktop's clipboard, the wheel takes tmux into the pane's history,
// and a click on the other pane gives that one the keys.
TEST_F(FullScreenProgramsDisplay, TmuxWithItsMouseOnCopiesADragScrollsByTheWheelAndChoosesAPane) {
  if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "needs tmux";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  writeTmuxConf("set -g mouse on\n");
  const TmuxServer server{home / "tmux"};
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const std::string tmux = server.command();
  x.type("tmux -S $HOME/tmux new-session -s work \\; split-window -v\n");
  const auto active = [&] { return output(tmux + "display -p -t work '#{pane_index} #{pane_in_mode}'"); };
  ASSERT_TRUE(waitFor([&] { return active() == "1 0\n"; }, 30s)) << active();
  ASSERT_EQ(
      std::system((tmux + "send-keys -t work.0 'seq 100; clear; echo dragged-words-here' Enter").c_str()), 0);
  ASSERT_TRUE(waitFor(
      [&] { return output(tmux + "capture-pane -p -t work.0 | head -1") == "dragged-words-here\n"; }, 20s))
      << output(tmux + "capture-pane -p -t work.0");

  // Along the top pane's first line, on once tmux's copy cursor has come
  // along, to the cell past the line's end.
  const auto copyCursor = [&] {
    return output(tmux + "display -p -t work '#{pane_in_mode} #{copy_cursor_x}'");
  };
  const auto [fromX, fromY] = grid->at(0, 0);
  // The pointer's arrow: the terminal has read that tmux takes the mouse.
  EXPECT_TRUE(mouseTakenAt(x, fromX, fromY)) << "the pointer over tmux is " << pointerShape(x);
  x.button(1, true);
  for (int column : {8, 18}) {
    const auto [toX, toY] = grid->at(column, 0);
    moveTo(x, toX, toY);
    EXPECT_TRUE(waitFor([&] { return copyCursor() == "1 " + std::to_string(column) + "\n"; }, 20s))
        << "tmux's copy cursor stands at " << copyCursor();
  }
  x.button(1, false);
  std::optional<std::string> copied;
  EXPECT_TRUE(waitFor(
      [&] {
        other.catchUp();
        copied = other.readText();
        return copied == "dragged-words-here";
      },
      20s))
      << "the clipboard holds " << copied.value_or("nothing")
      << "; tmux's buffers: " << output(tmux + "list-buffers");
  EXPECT_TRUE(waitFor([&] { return active() == "0 0\n"; }, 20s)) << active();

  tap(Button4);
  EXPECT_TRUE(waitFor([&] { return active() == "0 1\n"; }, 20s)) << active();
  const int lowerTop = std::atoi(output(tmux + "display -p -t work.1 '#{pane_top}'").c_str());
  ASSERT_GT(lowerTop, 0);
  const auto [lowerX, lowerY] = grid->at(5, lowerTop + 1);
  moveTo(x, lowerX, lowerY);
  tap(Button1);
  EXPECT_TRUE(waitFor([&] { return active() == "1 0\n"; }, 20s)) << active();
}

// tmux's panes side by side: a drag of the border between them moves it by
// the cells the pointer went, and when the terminal narrows the two panes
// and their border share the columns it has left.
TEST_F(FullScreenProgramsDisplay, TmuxsBorderMovesByADragAndItsPanesShareANarrowerTerminal) {
  if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "needs tmux";
  writeTmuxConf("set -g mouse on\n");
  const TmuxServer server{home / "tmux"};
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const std::string tmux = server.command();
  x.type("tmux -S $HOME/tmux new-session -s work \\; split-window -h\n");
  const auto widths = [&] {
    return output(tmux + "display -p -t work '#{client_width}' \\; list-panes -t work -F '#{pane_width}' 2>/dev/null");
  };
  int client = 0, left = 0, right = 0;
  const auto read = [&] {
    std::istringstream(widths()) >> client >> left >> right;
    return client > 20 && left + 1 + right == client;
  };
  ASSERT_TRUE(waitFor(read, 30s)) << widths();
  const int from = left;
  // The border is the column right of the left pane. tmux's client takes
  // the mouse once the terminal has read its first output, which may come
  // after its server answers: the pointer's arrow says it has.
  const auto [borderX, borderY] = grid->at(from, 3);
  EXPECT_TRUE(mouseTakenAt(x, borderX, borderY)) << "the pointer over tmux is " << pointerShape(x);
  x.button(1, true);
  for (int step = 1; step <= 10; ++step) {
    const auto [toX, toY] = grid->at(from - step, 3);
    moveTo(x, toX, toY);
  }
  x.button(1, false);
  EXPECT_TRUE(waitFor([&] { return read() && left == from - 10; }, 20s)) << "from " << from << ": " << widths();

  const int wide = client;
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  EXPECT_TRUE(waitFor([&] { return read() && client < wide && left > 0 && right > 0; }, 20s))
      << "of " << wide << ": " << widths();
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
}

// The editor knows the keys a user presses for what they are: function keys
// with and without modifiers, and the editing keys and the arrows with
// Shift and Ctrl.
TEST_F(FullScreenProgramsDisplay, TheEditorKnowsFunctionEditingAndArrowKeysWithTheirModifiers) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  const struct {
    const char* name;
    std::vector<KeySym> held;
    KeySym key;
  } keys[] = {
      {"F1", {}, XK_F1},
      {"F5", {}, XK_F5},
      {"F12", {}, XK_F12},
      {"S-F5", {XK_Shift_L}, XK_F5},
      {"C-F5", {XK_Control_L}, XK_F5},
      {"S-Up", {XK_Shift_L}, XK_Up},
      {"S-Right", {XK_Shift_L}, XK_Right},
      {"C-Left", {XK_Control_L}, XK_Left},
      {"C-Right", {XK_Control_L}, XK_Right},
      {"C-Up", {XK_Control_L}, XK_Up},
      {"Home", {}, XK_Home},
      {"End", {}, XK_End},
      {"C-Home", {XK_Control_L}, XK_Home},
      {"PageUp", {}, XK_Page_Up},
      {"C-PageDown", {XK_Control_L}, XK_Page_Down},
      {"Insert", {}, XK_Insert},
      {"Del", {}, XK_Delete},
      {"S-Tab", {XK_Shift_L}, XK_Tab},
  };
  std::string vimrc, expected;
  for (const auto& key : keys) {
    vimrc += std::string("nnoremap <") + key.name + "> :call writefile(['" + key.name +
             "'], $HOME . '/keys', 'a')<CR>\n";
    expected += std::string(key.name) + "\n";
  }
  writeVimrc(vimrc);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("vim lines.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
  askVim("[]");
  std::string heard;
  for (const auto& key : keys) {
    x.chord(key.held, key.key);
    // Each key's line is written before the next key comes.
    const std::string line = std::string(key.name) + "\n";
    EXPECT_TRUE(waitFor([&] { return (heard = readFile(home / "keys")).ends_with(line); }, 10s))
        << key.name << " was not heard; the editor heard:\n"
        << heard;
  }
  EXPECT_EQ(readFile(home / "keys"), expected);
  x.type(":q!\n");
}

// The editor hears its terminal lose the keys and get them back, as its
// focus autocommands say: to another window and back, and within the
// window to a split beside it and back by the focus key.
TEST_F(FullScreenProgramsDisplay, TheEditorHearsItsTerminalLoseAndRegainTheFocus) {
  if (std::system("command -v vim >/dev/null") != 0) GTEST_SKIP() << "needs vim";
  writeVimrc(
      "autocmd FocusLost * call writefile(['lost'], $HOME . '/focus', 'a')\n"
      "autocmd FocusGained * call writefile(['gained'], $HOME . '/focus', 'a')\n");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const struct {
    const char* name;
    std::function<void()> take, giveBack;
  } ways[] = {
      {"another window", [&] { ASSERT_NE(openWindow(app), 0u); }, [&] { x.focus(window); }},
      {"a split",
       [&] {
         x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
       },
       [&] {
         x.chord({XK_Control_L, XK_Alt_L}, XK_Up);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    fs::remove(home / "focus");
    fs::remove(home / "vim-up");
    x.type("vim lines.txt\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "vim-up"); }, 30s)) << "the editor never started";
    askVim("[]");
    way.take();
    EXPECT_TRUE(waitFor([&] { return readFile(home / "focus").ends_with("lost\n"); }, 20s))
        << readFile(home / "focus");
    way.giveBack();
    EXPECT_TRUE(waitFor([&] { return readFile(home / "focus").ends_with("lost\ngained\n"); }, 20s))
        << readFile(home / "focus");
    ASSERT_TRUE(quitVim()) << "the editor never quit";
  }
}

}  // namespace
}  // namespace orvane::testing
