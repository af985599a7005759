// The desktop's clipboard as a user of the running application meets it:
// another program's text pasted with Ctrl+Shift+V into the shell, the
// terminal's text copied with Ctrl+Shift+C read back by another program
// (with its styles as HTML) after one change of the clipboard's owner, a paste that could run a command asked
// about first while a bracketed one arrives at once, wrapped, and a large one reaches a slow reader whole and
// in order, with keys typed while it waits behind it, or goes with a terminal that closes while it is still
// written, a program's writes to the clipboard and to the primary selection (asked about first when the
// settings say so) and its reads of the
// clipboard once the user allows them (and its empty answers when the user
// refuses, or when its terminal closes while they are asked about), by OSC
// 52 and by the kitty protocol, a paste into a program that asked for paste
// events, a file dragged from another program and dropped on the
// terminal, typed as its quoted path, and the printed chords that write the
// screen to a new file and type or copy its path; the keyboard's own Copy
// and Paste keys copy and paste. Ten megabytes another X client holds
// arrive whole, echoed or not, while the window answers.
#include <X11/extensions/Xfixes.h>

#include <fstream>
#include <regex>
#include <set>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"

namespace orvane::testing {
namespace {

// Another X client holding the clipboard, served by xclip until the test
// ends; its log counts the requests it took.
class XclipOwner {
 public:
  XclipOwner(const fs::path& text, const fs::path& log) : log_(log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, text.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const char* argv[] = {"xclip", "-selection", "clipboard", "-quiet", "-verbose", "-in", nullptr};
    if (posix_spawnp(&pid_, "xclip", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~XclipOwner() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool running() const { return pid_ > 0; }
  // xclip numbers the request it waits for: past `served`, that many were answered.
  bool served(int requests) const {
    return readFile(log_).find("selection request number " + std::to_string(requests + 1)) !=
           std::string::npos;
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
};

class ClipboardDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (!IsSkipped() && !other.ready()) GTEST_SKIP() << "no GTK display";
  }

  // Runs `print` in the shell, then selects everything and copies it once
  // the terminal has taken in what it printed.
  void copyAllPrinted(const std::string& print) {
    x.type(print + "; printf '\\e[6n'; read -rs -d R; : >$HOME/printed\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
  }

  // The application's question is up and has the keys, so that Return
  // answers it: a key sent as it maps can go to the terminal instead.
  bool questionHasTheKeys(const App& app) {
    return other.pumpUntil(
        [&] {
          for (::Window window : x.managedWindows(app.pid())) {
            ::Window owner = 0;
            if (XGetTransientForHint(x.display, window, &owner) && owner != 0 && x.focusIsIn(window)) return true;
          }
          return false;
        },
        20s);
  }

  // Reads the clipboard through the kitty protocol with `metadata` and the
  // base64 of `types`, once the user allows it: a data reply that one of
  // `cases` (shell case arms) matches is decoded into the file $HOME/$f.txt
  // that the arm names in f; the others are passed over.
  ::testing::AssertionResult readThroughKittyProtocol(const App& app, const std::string& metadata,
                                                      const std::string& types, const std::string& cases) {
    std::ofstream(home / "read.sh")
        << "printf '\\e]5522;" << metadata << ";%s\\e\\\\' \"$(printf '" << types << "' | base64)\"\n"
        << "while IFS= read -rs -d '\\' part; do\n"
        << "  case $part in " << cases << " *status=DONE*|*status=E*) break;; *) continue;; esac\n"
        << "  d=${part##*;}; printf %s \"${d%$'\\e'}\" | base64 -d >\"$HOME/$f.txt\"\n"
        << "done; : >\"$HOME/done\"\n";
    x.type("bash $HOME/read.sh\n");
    if (!questionHasTheKeys(app)) return ::testing::AssertionFailure() << "no question appeared";
    x.key(XK_Return, false);
    if (!other.pumpUntil([&] { return fs::exists(home / "done"); }, 20s))
      return ::testing::AssertionFailure() << "the reading program did not end";
    return ::testing::AssertionSuccess();
  }

  // The desktop holds `held`; the shell runs `script`, whose program asks
  // for the clipboard again until it has read something and writes that to
  // read.txt. The user allows the read with Return.
  void expectReadOnceAllowed(const std::string& held, const std::string& script) {
    App app(home);
    ASSERT_NE(start(app), 0u);
    other.offer(held);
    std::ofstream(home / "read.sh") << script;
    x.type("bash $HOME/read.sh\n");
    ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
    EXPECT_TRUE(readFile(home / "read.txt").empty()) << "nothing is read before the answer";
    x.key(XK_Return, false);
    EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "read.txt") == held; }, 20s))
        << "the program read: " << readFile(home / "read.txt");
  }

  // Opens a second workspace, whose shell then has the keyboard; the first
  // workspace's shell, empty when either did not show.
  std::string openSecondWorkspace() {
    const std::string first = focusedShell();
    if (first.empty()) return "";
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    const bool opened = waitFor([&] {
      const std::string now = focusedShell();
      return !now.empty() && now != first;
    });
    return opened ? first : "";
  }

  // Numbered lines, so that a lost or moved piece shows where.
  static std::string numberedLines(size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
      char numbered[64];
      std::snprintf(numbered, sizeof numbered, "%07d the quick brown fox\n", line);
      text += numbered;
    }
    return text;
  }

  // Starts a program in a raw terminal with bracketed paste on: after
  // `first` (Python) it reads 512 bytes at a time, pausing `pause` seconds
  // after each, until what it read ends in `end` (a Python bytes literal's
  // inside), and writes it all to pasted.bin.
  void startReader(const std::string& first, const std::string& end, const std::string& pause) {
    std::ofstream(home / "reader.py") << "import os, time\n"
                                         "home = os.environ['HOME']\n"
                                         "data = b''\n"
                                      << first << "while not data.endswith(b'" << end << "'):\n"
                                      << "    chunk = os.read(0, 512)\n"
                                         "    if not chunk: break\n"
                                         "    data += chunk\n"
                                         "    time.sleep("
                                      << pause << ")\n"
                                      << "open(home + '/pasted.tmp', 'wb').write(data)\n"
                                         "os.rename(home + '/pasted.tmp', home + '/pasted.bin')\n";
    std::ofstream(home / "paste.sh") << "stty raw -echo; printf '\\e[?2004h\\e[?2004$p'; IFS= read -rs -d y r; : >$HOME/ready\n"
                                        "python3 $HOME/reader.py\n"
                                        "stty sane; printf '\\e[?2004l'\n";
    x.type("bash paste.sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  }

  // What the program of startReader read is `sent`, byte for byte.
  void expectRead(const std::string& sent) {
    const std::string pasted = readFile(home / "pasted.bin");
    EXPECT_EQ(pasted.size(), sent.size());
    const size_t differs =
        size_t(std::mismatch(pasted.begin(), pasted.end(), sent.begin(), sent.end()).first - pasted.begin());
    EXPECT_EQ(differs, sent.size()) << "from there it read: " << pasted.substr(differs, 80);
  }

  // xclip, another X client, holds `text` from now on, and `app` starts
  // once it does.
  ::testing::AssertionResult startWithXclipHolding(const std::string& text, std::optional<XclipOwner>& owner,
                                                   App& app) {
    std::ofstream(home / "clipboard.txt", std::ios::binary) << text;
    owner.emplace(home / "clipboard.txt", home / "xclip.log");
    if (!owner->running()) return ::testing::AssertionFailure() << "xclip did not start";
    if (!waitFor([&] { return owner->served(0); }))
      return ::testing::AssertionFailure() << "xclip did not take the clipboard";
    if (start(app) == 0) return ::testing::AssertionFailure() << "no window";
    return ::testing::AssertionSuccess();
  }

  OtherProgram other;
};

TEST_F(ClipboardDisplay, AnotherProgramsTextPastesAndTheTerminalsTextCopies) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  other.offer("echo pasted-$((2+3)) >$HOME/paste.txt");
  // The application learns of the new owner's types from this program.
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  // The paste arrives once this program has answered the desktop's request.
  other.pumpUntil([] { return false; }, 2s);
  x.key(XK_Return, false);
  ASSERT_TRUE(other.pumpUntil([&] { return readFile(home / "paste.txt") == "pasted-5\n"; }))
      << "paste.txt: " << readFile(home / "paste.txt");

  ASSERT_NO_FATAL_FAILURE(copyAllPrinted("printf 'copy-%s\\n' me"));
  std::optional<std::string> copied;
  ASSERT_TRUE(other.pumpUntil([&] {
    copied = other.readText();
    return copied && copied->find("copy-me") != std::string::npos;
  })) << "the clipboard holds: " << copied.value_or("nothing");
}

// Every printed copy and paste chord copies the selection and pastes the
// desktop's clipboard, the keyboard's own Copy and Paste keys among them,
// and the primary selection's chord pastes that selection.
TEST_F(ClipboardDisplay, EachPrintedCopyAndPasteChordCopiesAndPastes) {
  const std::vector<Chord> copying = printedChords("copy_to_clipboard:mixed");
  const std::vector<Chord> pasting = printedChords("paste_from_clipboard");
  ASSERT_EQ(copying.size(), 2u);
  ASSERT_EQ(pasting.size(), 2u);
  App app(home);
  ASSERT_NE(start(app), 0u);
  ASSERT_NO_FATAL_FAILURE(copyAllPrinted("printf 'copy-%s\\n' me"));
  // A copy still on its way would take the clipboard back from the offer below.
  ASSERT_TRUE(other.pumpUntil([&] {
    const std::optional<std::string> held = other.readText();
    return held && held->find("copy-me") != std::string::npos;
  }));
  for (const Chord& chord : copying) {
    other.offer("before");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
    x.chord(chord.modifiers, chord.key);
    std::optional<std::string> copied;
    EXPECT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) && copied->find("copy-me") != std::string::npos; }))
        << chord.printed << ": the clipboard holds " << copied.value_or("nothing");
  }
  // Without canonical input the program reads each paste as it arrives;
  // once the command runs, the shell no longer asks for bracketed pastes.
  x.type("clear; stty -icanon; : >$HOME/reading; cat >$HOME/pasted\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "reading"); }));
  std::string pasted;
  for (const Chord& chord : pasting) {
    pasted += "[" + chord.printed + "]";
    other.offer("[" + chord.printed + "]");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "[" + chord.printed + "]"; }));
    x.chord(chord.modifiers, chord.key);
    EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "pasted") == pasted; }))
        << chord.printed << ": the program read " << readFile(home / "pasted");
  }
  // The primary selection's chord pastes what another program selected.
  const std::vector<Chord> selection = printedChords("paste_from_selection");
  ASSERT_EQ(selection.size(), 1u);
  other.offer("[selected]", true);
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText(true) == "[selected]"; }));
  x.chord(selection[0].modifiers, selection[0].key);
  pasted += "[selected]";
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "pasted") == pasted; }))
      << selection[0].printed << ": the program read " << readFile(home / "pasted");
}

// A selection whose lines then went away is gone with them: lines that left
// the scrollback (with the least memory that keeps one) or scrolled off the
// alternate screen. Copy leaves the clipboard as it was, where it used to
// copy the letter now at the top of what is left.
TEST_F(ClipboardDisplay, ASelectionWhoseLinesAreGoneCopiesNothing) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--scrollback-limit=1\"]"})");
  App app(home);
  ASSERT_NE(start(app), 0u);
  const std::string taken = "printf '\\e[6n'; read -rs -d R";  // the terminal has read all before it
  struct Case {
    const char* name;
    std::string shown, more, leave;
  };
  const Case cases[] = {
      {"out of the scrollback", "seq -f 'old-%g' 100", "seq -f 'new-%g' 5000", ""},
      {"off the alternate screen", "printf '\\e[?1049h\\e[H'; seq -f 'old-%g' 10", "seq -f 'new-%g' 100",
       "; printf '\\e[?1049l'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"shown", "go", "flooded", "copied", "after"}) fs::remove(home / file);
    x.type(c.shown + "; " + taken + "; : >$HOME/shown; until [ -e $HOME/go ]; do sleep 0.1; done; " + c.more +
           "; " + taken + "; : >$HOME/flooded; until [ -e $HOME/copied ]; do sleep 0.1; done" + c.leave +
           "\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); }));
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    std::optional<std::string> held;
    const auto copiedShown = [&] {
      return (held = other.readText()) && held->find("\nold-9\n") != std::string::npos;
    };
    ASSERT_TRUE(other.pumpUntil(copiedShown)) << "the selection was not copied: " << held.value_or("nothing");
    other.offer("before");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
    std::ofstream(home / "go");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "flooded"); }));
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    std::ofstream(home / "copied");
    // Keys are taken in order: once this command ran, a copy would have
    // taken the clipboard.
    x.type(": >$HOME/after\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "after"); }));
    other.catchUp();
    EXPECT_EQ(other.readText(), "before");
  }
}

// A file dragged from another program onto the terminal is typed as its
// path, quoted for the shell.
// Each printed chord that writes the screen to a file writes the whole of
// it, history included, to "screen.txt" in a directory of its own in the
// temporary directory, readable by the user alone, and types the file's
// path at the prompt or puts it on the clipboard.
TEST_F(ClipboardDisplay, ThePrintedScreenFileChordsTypeOrCopyThePathOfANewFileWithTheScreen) {
  const std::vector<Chord> typing = printedChords("write_screen_file:paste,plain");
  const std::vector<Chord> copying = printedChords("write_screen_file:copy,plain");
  ASSERT_FALSE(typing.empty());
  ASSERT_FALSE(copying.empty());
  const fs::path temporary = home / "tmp";
  fs::create_directories(temporary);
  App app(home, {{"TMPDIR", temporary.string()}});
  ASSERT_NE(start(app), 0u);
  x.type("seq 1 300; : >$HOME/printed\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));

  std::set<fs::path> directories;
  const auto expectScreenFile = [&](const fs::path& file, const std::string& chord) {
    SCOPED_TRACE(chord + " wrote " + file.string());
    EXPECT_EQ(file.parent_path().parent_path(), temporary);
    EXPECT_EQ(file.filename(), "screen.txt");
    EXPECT_TRUE(std::regex_match(file.parent_path().filename().string(), std::regex("[A-Za-z0-9_-]{22}")));
    EXPECT_TRUE(directories.insert(file.parent_path()).second) << "a directory written before";
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const std::string text = readFile(file);
    EXPECT_NE(text.find("printed\n1\n2\n3\n"), std::string::npos) << "not from the history's start";
    EXPECT_NE(text.find("\n300\n"), std::string::npos);
  };
  int typed = 0;
  for (const Chord& chord : typing) {
    const fs::path answer = home / ("typed-" + std::to_string(++typed) + ".txt");
    x.type("echo ");
    x.chord(chord.modifiers, chord.key);
    x.type(" >" + answer.string() + "\n");
    ASSERT_TRUE(waitFor([&] { return readFile(answer).ends_with("\n"); })) << chord.printed << " typed nothing";
    const std::string path = readFile(answer);
    expectScreenFile(path.substr(0, path.size() - 1), chord.printed);
  }
  for (const Chord& chord : copying) {
    other.offer("before");
    ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
    x.chord(chord.modifiers, chord.key);
    std::optional<std::string> copied;
    ASSERT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) && copied->ends_with("/screen.txt"); }))
        << chord.printed << ": the clipboard holds " << copied.value_or("nothing");
    expectScreenFile(*copied, chord.printed);
  }
}

TEST_F(ClipboardDisplay, AFileDroppedOnTheTerminalIsTypedAsItsQuotedPath) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path file = home / "it's here.txt";
  std::ofstream(file) << "x";
  x.type("echo ");
  // The drag ends once the terminal has taken the drop, before what is
  // typed next.
  ASSERT_TRUE(other.dragFiles(x, {file}, window, 400, 300)) << "the drag never ended";
  x.focus(window);
  x.type(">$HOME/dropped.txt\n");
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "dropped.txt") == file.string() + "\n"; }, 20s))
      << readFile(home / "dropped.txt");
}

// A copy carries the text's look as HTML beside the plain text, for the
// programs that paste it with its styles.
TEST_F(ClipboardDisplay, ACopyCarriesTheTextsStylesAsHtml) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  ASSERT_NO_FATAL_FAILURE(copyAllPrinted("clear; printf '\\e[1mbold-%s\\e[m <plain>\\n' word"));
  std::optional<std::string> html;
  ASSERT_TRUE(other.pumpUntil([&] {
    html = other.readType("text/html");
    return html && html->find("bold-word") != std::string::npos;
  })) << "the clipboard's HTML: " << html.value_or("none");
  EXPECT_NE(html->find("font-weight: bold;\">bold-word</div>"), std::string::npos) << *html;
  EXPECT_NE(html->find(" &lt;plain&gt;"), std::string::npos) << *html;
}

// The copy's HTML links a program's hyperlink, its address escaped so
// that it stays inside its quotes, spells a palette colour as the colour
// the terminal shows, and gives curly underlines, reverse video and
// letters beyond ASCII their own forms.
TEST_F(ClipboardDisplay, ACopysHtmlLinksHyperlinksAndSpellsColoursAndLetters) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--palette=1=#aa0011\"]"})");
  App app(home);
  ASSERT_NE(start(app), 0u);
  ASSERT_NO_FATAL_FAILURE(copyAllPrinted(
      "clear; printf '\\e]8;;https://example.com/?a=1&b=2\\e\\\\link-%s\\e]8;;\\e\\\\ \\e[31mred\\e[m "
      "\\e[4:3mcurly\\e[m caf\\xc3\\xa9 \\e[7mswapped\\e[m "
      "\\e]8;;https://q.example/\"><i>\\e\\\\quoted\\e]8;;\\e\\\\\\n' text"));
  std::optional<std::string> html;
  ASSERT_TRUE(other.pumpUntil([&] {
    html = other.readType("text/html");
    return html && html->find("link-text") != std::string::npos;
  })) << "the clipboard's HTML: "
      << html.value_or("none");
  for (const std::string& part :
       {std::string("<a href=\"https://example.com/?a=1&amp;b=2\">link-text</a>"),
        std::string("<div style=\"display: inline;color: rgb(170, 0, 17);\">red</div>"),
        std::string("text-decoration-line: underline;text-decoration-style: wavy;\">curly"),
        std::string(" caf&#233; "),
        std::string("<div style=\"display: inline;filter: invert(100%);\">swapped</div>"),
        std::string("<a href=\"https://q.example/&quot;&gt;&lt;i&gt;\">quoted")})
    EXPECT_NE(html->find(part), std::string::npos) << part << " is not in " << *html;
}

// The copy's HTML stands on the terminal's own colours: the configured
// ones, and those a program set in their place.
TEST_F(ClipboardDisplay, ACopysHtmlTakesTheTerminalsColoursAndThoseAProgramSet) {
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#101820\", \"--foreground=#e0d0c0\"]"})");
  App app(home);
  ASSERT_NE(start(app), 0u);
  const auto copiedBlock = [&](const std::string& print, const std::string& word) {
    copyAllPrinted(print);
    std::optional<std::string> html;
    EXPECT_TRUE(other.pumpUntil([&] {
      html = other.readType("text/html");
      return html && html->find(word) != std::string::npos;
    })) << "the clipboard's HTML: " << html.value_or("none");
    return html.value_or("");
  };
  EXPECT_NE(copiedBlock("clear; echo first-$((1+1))", "first-2")
                .find("white-space: pre;background-color: #101820;color: #e0d0c0;\">"),
            std::string::npos);
  fs::remove(home / "printed");
  EXPECT_NE(copiedBlock("clear; printf '\\e]11;#203040\\a\\e]10;#c0b0a0\\a'; echo second-$((1+2))", "second-3")
                .find("white-space: pre;background-color: #203040;color: #c0b0a0;\">"),
            std::string::npos);
}

TEST_F(ClipboardDisplay, APasteThatCouldRunACommandAsksFirst) {
  // Without bracketed paste the shell would run a pasted line at once.
  std::ofstream(home / ".inputrc") << "set enable-bracketed-paste off\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  other.offer("echo ran >$HOME/ran.txt\n");
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(questionHasTheKeys(app))
      << "no question appeared";
  EXPECT_FALSE(fs::exists(home / "ran.txt")) << "nothing runs before the answer";

  // Return takes the default answer, which pastes.
  x.key(XK_Return, false);
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "ran.txt") == "ran\n"; }, 20s));
}

// A program that turned bracketed paste on gets a multi-line paste at once,
// wrapped in the paste markers, with a Ctrl+C byte made a space.
TEST_F(ClipboardDisplay, ABracketedPasteArrivesWrappedWithoutAsking) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "paste.sh") << "stty raw -echo; printf '\\e[?2004h\\e[?2004$p'; IFS= read -rs -d y r; : >$HOME/ready\n"
                                      "head -c 21 | od -An -tx1 | tr -s ' \\n' ' ' >$HOME/pasted.txt\n"
                                      "stty sane; printf '\\e[?2004l'\n";
  x.type("bash paste.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  other.offer("one\ntwo\x03x");
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return !readFile(home / "pasted.txt").empty(); }, 20s))
      << "nothing arrived; windows: " << x.windowsOf(app.pid()).size();
  // ESC [200~ one LF two SP x ESC [201~
  EXPECT_EQ(readFile(home / "pasted.txt"), " 1b 5b 32 30 30 7e 6f 6e 65 0a 74 77 6f 20 78 1b 5b 32 30 31 7e ");
}

// A paste holding the end-of-paste sequence could end the program's paste
// early and run the rest, so it asks even under bracketed paste; allowed,
// the sequence arrives broken by a space, inside the real markers.
TEST_F(ClipboardDisplay, ABracketedPasteHoldingTheEndMarkerAsksAndArrivesDisarmed) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "paste.sh") << "stty raw -echo; printf '\\e[?2004h\\e[?2004$p'; IFS= read -rs -d y r; : >$HOME/ready\n"
                                      "head -c 20 | od -An -tx1 | tr -s ' \\n' ' ' >$HOME/pasted.txt\n"
                                      "stty sane; printf '\\e[?2004l'\n";
  x.type("bash paste.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  other.offer("a\x1b[201~b");
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
  EXPECT_EQ(readFile(home / "pasted.txt"), "") << "nothing arrives before the answer";
  x.key(XK_Return, false);
  ASSERT_TRUE(other.pumpUntil([&] { return !readFile(home / "pasted.txt").empty(); }, 20s));
  // ESC [200~ a SP [201~ b ESC [201~
  EXPECT_EQ(readFile(home / "pasted.txt"), " 1b 5b 32 30 30 7e 61 20 5b 32 30 31 7e 62 1b 5b 32 30 31 7e ");
}

// A paste fifty times the size of the terminal's input buffer reaches a
// program that reads it slowly, whole and in order.
TEST_F(ClipboardDisplay, ALargePasteReachesASlowReaderWholeAndInOrder) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(startReader("", "\\x1b[201~", "0.001"));
  const std::string text = numberedLines(200000);
  other.offer(text);
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "pasted.bin"); }, 60s))
      << "the program is still reading; windows: " << x.windowsOf(app.pid()).size();
  expectRead("\x1b[200~" + text + "\x1b[201~");
}

// Another program's text that is not UTF-8 arrives with each damaged byte
// as a replacement character, the rest of the text around it whole.
TEST_F(ClipboardDisplay, PastedTextThatIsNotUTF8ArrivesWithReplacementCharacters) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(startReader("", "\\x1b[201~", "0"));
  other.offerBytes("caf\xe9 \xff\xfe ok\xc3");
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "pasted.bin"); }, 20s)) << "nothing arrived";
  expectRead("\x1b[200~caf\uFFFD \uFFFD\uFFFD ok\uFFFD\x1b[201~");
}

// A paste far larger than the terminal's input buffer, into a program that
// has read its first bytes and nothing since, waits in the application
// while its window still answers; keys typed meanwhile reach the program
// after the whole paste.
TEST_F(ClipboardDisplay, KeysTypedWhileALargePasteWaitsArriveAfterItWhole) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(startReader("data = os.read(0, 4096)\n"
                                      "open(home + '/started', 'w').close()\n"
                                      "while not os.path.exists(home + '/go'): time.sleep(0.05)\n",
                                      "\\x1b[201~zq", "0"));
  const std::string text = numberedLines(200000);
  other.offer(text);
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "started"); }, 20s)) << "nothing was pasted";
  x.type("zq");
  // The paste is held up, not the window: it still answers.
  EXPECT_NE(terminalList().find("\"kind\":\"terminal\""), std::string::npos) << "the application did not answer";
  std::ofstream(home / "go");
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "pasted.bin"); }, 60s))
      << "the program is still reading";
  expectRead("\x1b[200~" + text + "\x1b[201~zq");
}

// Ten megabytes another X client holds reach a program in the terminal
// whole, while the window still answers; keys typed during the paste
// arrive after it.
TEST_F(ClipboardDisplay, TenMegabytesAnotherClientHoldsPasteWholeWhileTheWindowAnswers) {
  if (std::system("command -v xclip >/dev/null") != 0) GTEST_SKIP() << "no xclip";
  const std::string text = numberedLines(10 << 20);
  std::optional<XclipOwner> owner;
  App app(home);
  ASSERT_TRUE(startWithXclipHolding(text, owner, app));
  // A reader that takes the first bytes and then waits for the test, so
  // that the paste is still going when the keys are typed.
  std::ofstream(home / "paste.sh")
      << "stty raw -echo; printf '\\e[?2004h\\e[?2004$p'; IFS= read -rs -d y r; : >$HOME/ready\n"
         "python3 -c \"\n"
         "import os, time\n"
         "home = os.environ['HOME']\n"
         "data = bytearray(os.read(0, 4096))\n"
         "open(home + '/started', 'w').close()\n"
         "while not os.path.exists(home + '/go'): time.sleep(0.05)\n"
         "while not data.endswith(b'\\x1b[201~zq'):\n"
         "    chunk = os.read(0, 1 << 16)\n"
         "    if not chunk: break\n"
         "    data += chunk\n"
         "open(home + '/pasted.tmp', 'wb').write(data)\n"
         "os.rename(home + '/pasted.tmp', home + '/pasted.bin')\n"
         "\"\n"
         "stty sane; printf '\\e[?2004l'\n";
  x.type("bash paste.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "started"); }))
      << "nothing was pasted; xclip: " << readFile(home / "xclip.log");
  x.type("zq");
  EXPECT_NE(terminalList().find("\"kind\":\"terminal\""), std::string::npos)
      << "the application did not answer";
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "pasted.bin"); }, 120s))
      << "the program is still reading";
  expectRead("\x1b[200~" + text + "\x1b[201~zq");
}

// The same paste into `cat` at the shell's prompt, the terminal echoing
// every line back while it goes, once the user allows it.
TEST_F(ClipboardDisplay, TenMegabytesPastedIntoCatArriveWholeWhileEchoed) {
  if (std::system("command -v xclip >/dev/null") != 0) GTEST_SKIP() << "no xclip";
  const std::string text = numberedLines(10 << 20);
  std::optional<XclipOwner> owner;
  App app(home);
  ASSERT_TRUE(startWithXclipHolding(text, owner, app));
  // Once the shell has read its line, what follows is for the program.
  x.type(": >$HOME/ready; head -c " + std::to_string(text.size()) +
         " >$HOME/pasted.tmp; mv $HOME/pasted.tmp $HOME/pasted.bin\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "pasted.bin"); }, 120s))
      << "the program is still reading: " << fs::file_size(home / "pasted.tmp");
  expectRead(text);
}

// A terminal whose program ends while a paste larger than the program
// read is still being written closes, and the rest of the paste goes
// nowhere (under the sanitizers a write to the freed terminal ends the
// application with a failure).
TEST_F(ClipboardDisplay, ATerminalClosedWhileAPasteIsStillWrittenTakesTheRestWithIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = openSecondWorkspace();
  ASSERT_FALSE(first.empty()) << "no second workspace";
  // A program that reads the paste's first bytes and then nothing more:
  // the rest fills the terminal's input and waits in the application.
  x.type("stty raw -echo; echo $$ >$HOME/reader.pid; exec sh -c 'head -c 100 >$HOME/first; exec sleep 600'\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "reader.pid").ends_with('\n'); }));
  other.offer(std::string(150000, 'x'));
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return readFile(home / "first").size() == 100; }, 20s)) << "nothing was pasted";
  const pid_t reader = std::stoi(readFile(home / "reader.pid"));
  ASSERT_EQ(kill(reader, SIGKILL), 0);
  const auto terminals = [] {
    const std::string list = terminalList(), kind = "\"kind\":\"terminal\"";
    size_t n = 0;
    for (size_t at = list.find(kind); at != std::string::npos; at = list.find(kind, at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(other.pumpUntil([&] { return terminals() == 1; }, 20s)) << "the terminal stayed";
  x.closeWindow(window);
  EXPECT_EQ(app.waitForExit(), 0);
}

TEST_F(ClipboardDisplay, AProgramWritesTheClipboardAndThePrimarySelection) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The request, the text it writes and whether it is the primary selection's.
  struct Case {
    const char* request;
    const char* text;
    bool primary;
  };
  for (const Case& c : {Case{"52;c;", "written-c", false}, Case{"52;s;", "written-s", true},
                        Case{"52;p;", "written-p", true}, Case{"1337;Copy=:", "written-copy", false}}) {
    SCOPED_TRACE(c.request);
    other.offer("before");
    // Base64 of the text, made by the shell the program runs in.
    x.type(std::string("printf '\\e]") + c.request + "%s\\a' $(printf " + c.text + " | base64)\n");
    std::optional<std::string> held;
    EXPECT_TRUE(other.pumpUntil([&] {
      held = other.readText(c.primary);
      return held == c.text;
    }, 20s)) << "it holds: " << held.value_or("nothing");
  }
  // Empty text leaves the clipboard empty.
  x.type("printf '\\e]52;c;\\a'\n");
  std::optional<std::string> held;
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText();
    return held == "";
  }, 20s)) << "it holds: " << held.value_or("nothing");
  // Text without its padding is taken; text that is no base64 leaves the
  // clipboard as it was, which the primary selection written after it
  // shows has been read.
  x.type("printf '\\e]52;c;aGk\\a'\n");
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText();
    return held == "hi";
  }, 20s)) << "it holds: " << held.value_or("nothing");
  x.type("printf '\\e]52;c;a\\a\\e]52;c;aGk=x\\a\\e]52;p;ZG9uZQ==\\a'\n");
  EXPECT_TRUE(other.pumpUntil([&] { return other.readText(true) == "done"; }, 20s));
  EXPECT_EQ(other.readText(), "hi");
}

// With the setting that program writes are asked about, a program's write
// of the clipboard waits for the user's answer: refused with Escape, the
// clipboard keeps the text it held, which the next question finds; allowed
// with Return, the clipboard comes to hold the program's text.
TEST_F(ClipboardDisplay, AProgramsWriteOfTheClipboardAsksWhenTheSettingSaysSo) {
  presetSettings(home, {"--clipboard-write=ask"});
  App app(home);
  ASSERT_NE(start(app), 0u);
  struct Case {
    KeySym answer;
    const char* written;
    const char* held;
  };
  other.offer("before");
  std::string held = "before";
  for (const Case& c : {Case{XK_Escape, "refused", "before"}, Case{XK_Return, "allowed", "allowed"}}) {
    SCOPED_TRACE(c.written);
    x.type(std::string("printf '\\e]52;c;%s\\a' $(printf ") + c.written + " | base64)\n");
    ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
    EXPECT_EQ(other.readText(), held) << "written before the answer, or written though refused";
    x.key(c.answer, false);
    ASSERT_TRUE(other.pumpUntil([&] { return x.managedWindows(app.pid()).size() == 1; }, 20s))
        << "the question stayed";
    held = c.held;
  }
  std::optional<std::string> now;
  EXPECT_TRUE(other.pumpUntil([&] {
    now = other.readText();
    return now == held;
  }, 20s)) << "it holds: " << now.value_or("nothing");
}

// A copy changes the clipboard's owner once: a program that reads the
// clipboard as its owner changes never finds it empty in between.
TEST_F(ClipboardDisplay, ACopyChangesTheClipboardsOwnerOnce) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  other.offer("before");
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
  // A connection of its own that hears of every new owner.
  Display* watcher = XOpenDisplay(nullptr);
  ASSERT_NE(watcher, nullptr);
  int events = 0, errors = 0;
  ASSERT_TRUE(XFixesQueryExtension(watcher, &events, &errors));
  const Atom clipboard = XInternAtom(watcher, "CLIPBOARD", False);
  XFixesSelectSelectionInput(watcher, DefaultRootWindow(watcher), clipboard, XFixesSetSelectionOwnerNotifyMask);
  XSync(watcher, False);
  copyAllPrinted("echo copied-$((6 * 7))");
  std::optional<std::string> held;
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText();
    return held && held->find("copied-42") != std::string::npos;
  })) << "it holds: " << held.value_or("nothing");
  XSync(watcher, False);
  int owners = 0;
  while (XPending(watcher) > 0) {
    XEvent event;
    XNextEvent(watcher, &event);
    if (event.type == events + XFixesSelectionNotify &&
        reinterpret_cast<XFixesSelectionNotifyEvent&>(event).selection == clipboard)
      ++owners;
  }
  XCloseDisplay(watcher);
  EXPECT_EQ(owners, 1);
}

// A program's read of the clipboard asks first; allowed, the program gets
// the clipboard's text in base64.
TEST_F(ClipboardDisplay, AProgramsReadOfTheClipboardAsksAndAllowedGetsTheText) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  other.offer("secret");
  other.pumpUntil([] { return false; }, 1s);
  // The answer ends in ESC and a backslash.
  x.type("printf '\\e]52;c;?\\a'; read -rs -d '\\' r; r=${r%?}; printf %s \"${r#*;*;}\" >$HOME/answer\n");
  ASSERT_TRUE(questionHasTheKeys(app))
      << "no question appeared";
  EXPECT_FALSE(fs::exists(home / "answer")) << "nothing is answered before the user";
  // Return takes the default answer, which allows.
  x.key(XK_Return, false);
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "answer") == "c2VjcmV0"; }, 20s))
      << "answer: " << readFile(home / "answer");
}

// A program that reads the selection clipboard or the primary one gets the
// desktop's primary selection, named as it asked.
TEST_F(ClipboardDisplay, AProgramsReadOfThePrimarySelectionGetsItsText) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  other.offer("copied");
  other.offer("picked", true);
  other.pumpUntil([] { return false; }, 1s);
  for (const char* kind : {"s", "p"}) {
    SCOPED_TRACE(kind);
    fs::remove(home / "answer");
    x.type(std::string("printf '\\e]52;") + kind +
           ";?\\a'; read -rs -d '\\' r; r=${r%?}; printf %s \"${r#*]}\" >$HOME/answer\n");
    ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
    x.key(XK_Return, false);
    const std::string expected = std::string("52;") + kind + ";cGlja2Vk";
    EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "answer") == expected; }, 20s))
        << "answer: " << readFile(home / "answer");
  }
}

// A read still asked about when its terminal closes is refused then: the
// question goes away, and nothing of the request is left behind (under the
// sanitizers a leak ends the application with a failure).
TEST_F(ClipboardDisplay, AReadAskedAboutAsItsTerminalClosesIsRefusedAndItsQuestionGoes) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  other.offer("secret");
  other.pumpUntil([] { return false; }, 1s);
  // The read comes from a second workspace's shell, which ends when told
  // to; the first keeps the window open.
  const std::string first = openSecondWorkspace();
  ASSERT_FALSE(first.empty()) << "no second workspace";
  x.type("printf '\\e]52;c;?\\a'; until [ -e $HOME/go ]; do sleep 0.1; done; exit\n");
  ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
  std::ofstream(home / "go").close();
  EXPECT_TRUE(other.pumpUntil([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s))
      << "the question stayed after its terminal closed";
  // The first shell waits at its prompt: the window closes without asking.
  x.closeWindow(window);
  EXPECT_EQ(app.waitForExit(), 0);
}

// A read that another program answers only after the terminal that asked
// has closed goes nowhere (under the sanitizers an answer to the freed
// terminal ends the application with a failure), and the clipboard still
// pastes after it.
TEST_F(ClipboardDisplay, AReadAnsweredOnlyAfterItsTerminalClosedIsRefusedAsItCloses) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  other.offer("late-answered");
  other.pumpUntil([] { return false; }, 1s);
  const std::string first = openSecondWorkspace();
  ASSERT_FALSE(first.empty()) << "no second workspace";
  // This program answers nothing while the test does not serve it: the
  // read waits for it while the terminal that asked closes.
  x.type("printf '\\e]52;c;?\\a'; exit\n");
  ASSERT_TRUE(waitFor([&] { return focusedShell() == first; })) << "the terminal that read stayed";
  // What is pasted now reaches the file at once; its answer comes after
  // the late one.
  x.type("stty -icanon; : >$HOME/reading; cat >$HOME/pasted.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "reading"); }));
  ASSERT_TRUE(commandStarted());
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "pasted.txt") == "late-answered"; }, 20s))
      << "pasted: " << readFile(home / "pasted.txt");
  // Until the shell has reaped it, cat (reading each key as it comes) takes
  // what is typed next, the interrupt notwithstanding.
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(commandRunningIs(false)) << "cat did not end";
  closeIdle(window);
  EXPECT_EQ(app.waitForExit(), 0);
}

// A program asks for the clipboard with OSC 52 (asking again should an
// answer come back empty); once the user allows it, it is answered with the
// text in base64.
TEST_F(ClipboardDisplay, AProgramReadsTheClipboardOnceTheUserAllowsIt) {
  expectReadOnceAllowed("held-by-the-desktop",
                        "until [ -s \"$HOME/read.txt\" ]; do printf '\\e]52;c;?\\a'; IFS= read -rs -d '\\' r; "
                        "printf %s \"${r#*52;c;}\" | tr -d '\\033' | base64 -d >\"$HOME/read.txt\"; done\n");
}

// The kitty protocol's read of one type: the answer's data reply holds the
// desktop's text.
TEST_F(ClipboardDisplay, AProgramReadsTheClipboardThroughTheKittyProtocolOnceAllowed) {
  expectReadOnceAllowed(
      "kitty-read",
      "until [ -s \"$HOME/read.txt\" ]; do\n"
      "  printf '\\e]5522;type=read;%s\\e\\\\' \"$(printf text/plain | base64)\"\n"
      "  all=; while IFS= read -rs -d '\\' part; do all=\"$all$part\"; case $part in *status=DATA*|*status=E*) break;; esac; done\n"
      "  case $all in *status=DATA*) d=${all##*;}; printf %s \"${d%$'\\e'}\" | base64 -d >\"$HOME/read.txt\";; esac\n"
      "done\n");
}

// The kitty protocol's write: a start, the data of one type in base64,
// and the end that hands it to the desktop.
TEST_F(ClipboardDisplay, AProgramWritesTheClipboardThroughTheKittyProtocol) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  other.offer("before");
  x.type("m=$(printf text/plain | base64); d=$(printf kitty-written | base64); "
         "printf '\\e]5522;type=write\\a\\e]5522;type=wdata:mime=%s;%s\\a\\e]5522;type=wdata\\a' $m $d; "
         "IFS= read -rs -d $'\\a' r; printf '%s\\n' \"${r#*5522;}\" >$HOME/answer.txt\n");
  std::optional<std::string> held;
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText();
    return held == "kitty-written";
  }, 20s)) << "it holds: " << held.value_or("nothing");
  // The program learns that its write was done, in an answer ended as it asked.
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "answer.txt").ends_with('\n'); }, 20s));
  EXPECT_EQ(readFile(home / "answer.txt"), "type=write:status=DONE\n");
}

// The kitty protocol's write and read of the primary selection reach the
// desktop's primary selection, and leave the clipboard alone.
TEST_F(ClipboardDisplay, AProgramWritesAndReadsThePrimarySelectionThroughTheKittyProtocol) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  other.offer("before");
  other.offer("before", true);
  x.type("m=$(printf text/plain | base64); d=$(printf kitty-picked | base64); "
         "printf '\\e]5522;type=write:loc=primary\\a\\e]5522;type=wdata:loc=primary:mime=%s;%s\\a"
         "\\e]5522;type=wdata:loc=primary\\a' $m $d; "
         "IFS= read -rs -d $'\\a' r; printf '%s\\n' \"${r#*5522;}\" >$HOME/answer.txt\n");
  std::optional<std::string> held;
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText(true);
    return held == "kitty-picked";
  }, 20s)) << "it holds: " << held.value_or("nothing");
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "answer.txt").ends_with('\n'); }, 20s));
  EXPECT_EQ(readFile(home / "answer.txt"), "type=write:status=DONE:loc=primary\n");
  EXPECT_EQ(other.readText(), "before") << "the clipboard changed";
  // What another program then picks is read through the protocol, once the
  // user allows it.
  other.offer("picked-elsewhere", true);
  other.pumpUntil([] { return false; }, 1s);
  ASSERT_TRUE(readThroughKittyProtocol(app, "type=read:loc=primary", "text/plain",
                                       "*status=DATA:mime=dGV4dC9wbGFpbg==\\;*) f=picked;;"));
  EXPECT_EQ(readFile(home / "picked.txt"), "picked-elsewhere");
}

// A program that asks once, as an editor does for a paste, is asked about
// and then answered with the desktop's text, however soon after the other
// program took the clipboard it asks.
TEST_F(ClipboardDisplay, AProgramsOneReadOfTheClipboardIsAnsweredOnceAllowed) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  other.offer("asked-once");
  std::ofstream(home / "read.sh")
      << "printf '\\e]52;c;?\\a'; IFS= read -rs -d '\\' r; printf %s \"$r\" | tr '\\033' '~' >\"$HOME/r.tmp\"; "
         "mv \"$HOME/r.tmp\" \"$HOME/reply.txt\"\n";
  x.type("bash $HOME/read.sh\n");
  ASSERT_TRUE(other.pumpUntil([&] { return x.windowsOf(app.pid()).size() == 2 || fs::exists(home / "reply.txt"); },
                              20s));
  ASSERT_FALSE(fs::exists(home / "reply.txt")) << "answered without asking: " << readFile(home / "reply.txt");
  ASSERT_TRUE(questionHasTheKeys(app)) << "the question did not take the keys";
  x.key(XK_Return, false);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "reply.txt"); }, 20s));
  EXPECT_EQ(readFile(home / "reply.txt"), "~]52;c;YXNrZWQtb25jZQ==~");
}

// A program that asks for the clipboard fifty times without waiting is
// asked about once: the reads that come while the question is open, or
// before it was answered, are answered with nothing, and the one allowed
// gets the text.
TEST_F(ClipboardDisplay, AProgramAskingForTheClipboardInALoopIsAskedAboutOnce) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  other.offer("asked-in-a-loop");
  std::ofstream(home / "loop.py") << R"(import os, tty
fd = os.open('/dev/tty', os.O_RDWR)
tty.setraw(fd)
os.write(fd, b'\x1b]52;c;?\x07' * 50)
replies = b''
while replies.count(b'\x1b\\') < 50: replies += os.read(fd, 4096)
open(os.environ['HOME'] + '/replies.tmp', 'wb').write(replies.replace(b'\x1b', b'~'))
os.rename(os.environ['HOME'] + '/replies.tmp', os.environ['HOME'] + '/replies.txt')
)";
  x.type("python3 $HOME/loop.py; stty sane\n");
  ASSERT_TRUE(questionHasTheKeys(app)) << "no question appeared";
  x.key(XK_Return, false);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "replies.txt"); }, 20s))
      << x.windowsOf(app.pid()).size() << " windows: the program waits for answers";
  // The desktop may hand some of the reads over only after the answer, so
  // their refusals may follow the text.
  const std::string replies = readFile(home / "replies.txt");
  const std::string refused = "~]52;c;~\\", allowed = "~]52;c;YXNrZWQtaW4tYS1sb29w~\\";
  const auto count = [&](const std::string& reply) {
    size_t n = 0;
    for (size_t at = replies.find(reply); at != std::string::npos; at = replies.find(reply, at + reply.size())) ++n;
    return n;
  };
  EXPECT_EQ(count(refused), 49u) << replies;
  EXPECT_EQ(count(allowed), 1u) << replies;
  EXPECT_EQ(replies.size(), 49 * refused.size() + allowed.size()) << replies;
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question is still open";
}

// A kitty read that also asks for the list of types is told, once
// allowed, the types the desktop's clipboard holds, and given the text.
TEST_F(ClipboardDisplay, AProgramsKittyReadListsTheDesktopsTypesWithTheText) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  other.offer("listed");
  // The payload of each data reply, decoded into a file named by its type:
  // "." for the list, text/plain's as text.
  ASSERT_TRUE(readThroughKittyProtocol(
      app, "type=read", ". text/plain",
      "*status=DATA:mime=Lg==\\;*) f=list;; *status=DATA:mime=dGV4dC9wbGFpbg==\\;*) f=text;;"));
  EXPECT_NE(("\n" + readFile(home / "list.txt")).find("\ntext/plain"), std::string::npos)
      << "listed: " << readFile(home / "list.txt");
  EXPECT_EQ(readFile(home / "text.txt"), "listed");
}

// A read the user refuses still gets its answer, an empty one, so that the
// program waiting for it goes on: OSC 52 the empty clipboard, the kitty
// protocol a permission error.
TEST_F(ClipboardDisplay, AProgramsRefusedReadOfTheClipboardIsAnsweredWithNothing) {
  other.offer("kept");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  struct Case {
    const char* name;
    const char* ask;
    const char* answer;
  };
  for (const Case& c : {Case{"kitty", "printf '\\e]5522;type=read;%s\\e\\\\' $(printf text/plain | base64)",
                             "~]5522;type=read:status=EPERM~"},
                        Case{"osc52", "printf '\\e]52;c;?\\a'", "~]52;c;~"}}) {
    SCOPED_TRACE(c.name);
    const fs::path reply = home / (std::string(c.name) + ".txt");
    std::ofstream(home / "read.sh")
        << c.ask
        << "; IFS= read -rs -d '\\' r; printf %s \"$r\" | tr '\\033' '~' >\"$HOME/r.tmp\"; "
           "mv \"$HOME/r.tmp\" \""
        << reply.string() << "\"\n";
    x.type("bash $HOME/read.sh\n");
    ASSERT_TRUE(questionHasTheKeys(app))
        << "no question appeared";
    x.key(XK_Escape, false);
    ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(reply); }, 20s)) << "the program got no answer";
    EXPECT_EQ(readFile(reply), c.answer);
    ASSERT_TRUE(other.pumpUntil([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s));
    x.focus(window);
  }
}

// A program that asked for paste events is told of a paste instead of
// getting its text: the types on offer, also straight after another
// program took the clipboard, and a password with which its next read
// (named, as every read a password authorises) takes the text without a
// question.
TEST_F(ClipboardDisplay, APasteIntoAProgramThatAskedForPasteEventsLetsItReadTheTextOnce) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "events.sh")
      // The mode's report comes once the terminal has taken the mode in.
      << "stty raw -echo; printf '\\e[?5522h\\e[?5522$p'; IFS= read -rs -d y r; : >$HOME/ready\n"
         "all=; while IFS= read -rs -d '\\' r; do\n"
         "  all=\"$all$r\"; case $r in *status=DONE*) break;; esac\n"
         "done\n"
         "printf %s \"$all\" | tr '\\033' '~' >$HOME/event.tmp; mv $HOME/event.tmp $HOME/event.txt\n"
         "pw=${all##*pw=}; pw=${pw%%[;:$'\\e']*}\n"
         "name=$(printf editor | base64); plain=$(printf text/plain | base64)\n"
         "ask() { printf '\\e]5522;type=read:name=%s:pw=%s;%s\\e\\\\' \"$name\" \"$pw\" \"$plain\"; }\n"
         "ask; got=; while IFS= read -rs -d '\\' r; do\n"
         "  case $r in *status=DATA*) d=${r##*;}; got=$got${d%$'\\e'};; esac\n"
         "  case $r in *status=DONE*|*status=E*) break;; esac\n"
         "done; printf %s \"$got\" | base64 -d >$HOME/read.tmp; mv $HOME/read.tmp $HOME/read.txt\n"
         "ask; IFS= read -rs -d '\\' r; printf %s \"$r\" | tr '\\033' '~' >$HOME/again.tmp\n"
         "mv $HOME/again.tmp $HOME/again.txt\n"
         "stty sane; printf '\\e[?5522l'\n";
  x.type("bash events.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  other.offer("evented");
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "event.txt"); }, 20s))
      << "the program was told nothing";
  const std::string event = readFile(home / "event.txt");
  EXPECT_TRUE(event.starts_with("~]5522;type=read:status=OK:pw=")) << event;
  // The list of types, "." in base64, holds text/plain and its line end.
  EXPECT_NE(event.find("status=DATA:mime=Lg==:pw="), std::string::npos) << event;
  EXPECT_NE(event.find(";dGV4dC9wbGFpbgo=~"), std::string::npos) << "no text on offer: " << event;
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "read.txt"); }, 20s))
      << "windows: " << x.windowsOf(app.pid()).size();
  EXPECT_EQ(readFile(home / "read.txt"), "evented");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the password's read asked the user";
  // The password was good for that one read: the next is asked about.
  ASSERT_TRUE(questionHasTheKeys(app))
      << "no question appeared";
  x.key(XK_Escape, false);
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "again.txt"); }, 20s));
  EXPECT_EQ(readFile(home / "again.txt"), "~]5522;type=read:status=EPERM~");
}

}  // namespace
}  // namespace orvane::testing
