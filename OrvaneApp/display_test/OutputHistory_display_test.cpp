// A terminal's output as the running application reads it back: the past
// commands of a real shell listed from shell integration's marks, as a
// program in the terminal asks for them, a compound command's redirected
// output left free of those marks, and a coloured selection exported
// as an image from the File menu, copied to the clipboard with its colours.
#include <gdk/gdk.h>

#include <regex>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"

namespace orvane::testing {
namespace {

struct Shell {
  std::string name;
  std::string path;
};

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

class OutputHistoryDisplay : public AutomationDisplay, public ::testing::WithParamInterface<Shell> {};

TEST_P(OutputHistoryDisplay, AShellsPastCommandsAreListedNewestFirstEachWithItsStatus) {
  const Shell& shell = GetParam();
  if (access(shell.path.c_str(), X_OK) != 0) GTEST_SKIP() << shell.name << " is not installed";
  // Shells that would otherwise ask a new user to set them up first.
  std::ofstream(home / ".zshrc") << "PS1='%% '\n";
  fs::create_directories(home / ".config/fish");
  std::ofstream(home / ".config/fish/config.fish") << "set -g fish_greeting ''\n";
  // The shell the settings name: without one the engine starts the
  // account's own, whatever SHELL says.
  presetDefault(home, "startupShellPath", "{\"string\": \"" + shell.path + "\"}");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Each line goes to a folder of its own and writes its number: the
  // status of the line is that of the command after them.
  std::vector<fs::path> folders;
  std::vector<std::string> ran;
  for (const std::string last : {"true", "false", "sh -c 'exit 3'"}) {
    folders.push_back(freshFolder());
    ran.push_back("cd " + folders.back().string() + "; echo " + std::to_string(ran.size() + 1) +
                  " >$HOME/ran.txt; " + last);
  }
  for (size_t i = 0; i < ran.size(); ++i) {
    x.type(ran[i] + "\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / "ran.txt") == std::to_string(i + 1) + "\n"; })) << ran[i];
    // Typed ahead, the next line could be taken for this one's; and the
    // file is written before the application may have heard the line start.
    ASSERT_TRUE(commandEndedIn(folders[i])) << ran[i] << ": " << terminalList();
  }
  x.type("$Q context id=. recent=5 >$HOME/recent.txt\n");
  const std::vector<json> replied = replies(home / "recent.txt", 1);
  ASSERT_EQ(replied.size(), 1u) << readFile(home / "recent.txt");
  const json list = data(replied[0]);
  ASSERT_TRUE(list.is_object()) << replied[0].dump();
  std::vector<std::string> listed;
  std::vector<json> statuses;
  for (const json& entry : list["commands"]) {
    EXPECT_EQ(entry.value("at", 0), int(listed.size()) + 1);
    listed.push_back(entry.value("command", ""));
    statuses.push_back(entry["exitCode"]);
    EXPECT_TRUE(entry["finishedAt"].is_string() && entry["durationMs"].is_number_unsigned()) << entry.dump();
  }
  // Newest first; the client's own command still runs and is not listed.
  EXPECT_EQ(listed, (std::vector<std::string>{ran[2], ran[1], ran[0]})) << list.dump();
  // Each with the status the shell reported for it, the older ones too.
  EXPECT_EQ(statuses, (std::vector<json>{3, 1, 0})) << list.dump();
}

// One past command as a program asks for it: its line, its output (the last
// lines when fewer are asked for), its status, run time and end, the folder
// it started in, though it left it, and no remote host.
TEST_F(AutomationDisplay, APastCommandIsDescribedWithItsOutputStatusAndFolder) {
  presetDefault(home, "startupShellPath", R"({"string": "/bin/bash"})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // A line typed before the shell's next prompt is echoed by the tty into
  // the command's output: the prompts number themselves in the title, so
  // that the query waits for the one after the command.
  x.type("PS1=$PS1'\\[\\e]2;prompt \\#\\a\\]'\n");
  ASSERT_TRUE(commandEnded("prompt 2")) << "no numbered prompt";
  const std::string ran = "printf 'one\\ntwo\\nthree\\n'; sleep 0.5; touch ~/ran.txt; cd /; false";
  x.type(ran + "\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ran.txt"); }));
  ASSERT_TRUE(commandEnded("prompt 3")) << "no prompt after the command";
  x.type("$Q context id=. >$HOME/whole.txt; $Q context id=. lines=2 >$HOME/last.txt\n");
  const std::vector<json> whole = replies(home / "whole.txt", 1);
  const std::vector<json> last = replies(home / "last.txt", 1);
  ASSERT_EQ(whole.size(), 1u) << readFile(home / "whole.txt");
  ASSERT_EQ(last.size(), 1u) << readFile(home / "last.txt");
  const json context = data(whole[0]);
  ASSERT_TRUE(context.is_object()) << whole[0].dump();
  EXPECT_EQ(context.value("version", 0), 1);
  EXPECT_EQ(context.value("command", ""), ran) << context.dump();
  EXPECT_EQ(context.value("output", ""), "one\ntwo\nthree") << context.dump();
  EXPECT_EQ(context.value("truncated", true), false) << context.dump();
  EXPECT_EQ(context["exitCode"], 1) << context.dump();
  // The terminal times the shell's marks as its main thread takes them in,
  // which a busy machine delays by some milliseconds, the start's more than
  // the end's at times: the run time shows the sleep, not to the millisecond.
  EXPECT_TRUE(context["durationMs"].is_number_unsigned() && context["durationMs"] >= 300 &&
              context["durationMs"] < 60000)
      << context.dump();
  EXPECT_TRUE(context["finishedAt"].is_string() &&
              std::regex_match(context["finishedAt"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << context.dump();
  EXPECT_EQ(context["workingDirectory"], home.string()) << context.dump();
  EXPECT_FALSE(context.contains("remote")) << context.dump();
  const json cut = data(last[0]);
  ASSERT_TRUE(cut.is_object()) << last[0].dump();
  EXPECT_EQ(cut.value("output", ""), "two\nthree") << cut.dump();
  EXPECT_EQ(cut.value("truncated", false), true) << cut.dump();
}

INSTANTIATE_TEST_SUITE_P(Shells, OutputHistoryDisplay,
                         ::testing::Values(Shell{"bash", "/bin/bash"}, Shell{"zsh", "/usr/bin/zsh"},
                                           Shell{"fish", "/usr/bin/fish"}),
                         [](const ::testing::TestParamInfo<Shell>& info) { return info.param.name; });

class RedirectionDisplay : public AutomationDisplay, public ::testing::WithParamInterface<Shell> {};

// What a compound command or a pipeline typed at the prompt sends to a file
// is its output alone: the integration's marks and titles go to the
// terminal, which still lists the command.
TEST_P(RedirectionDisplay, ACompoundCommandRedirectedToAFileLeavesExactlyItsOutputThere) {
  const Shell& shell = GetParam();
  if (access(shell.path.c_str(), X_OK) != 0) GTEST_SKIP() << shell.name << " is not installed";
  std::ofstream(home / ".zshrc") << "PS1='%% '\n";
  fs::create_directories(home / ".config/fish");
  std::ofstream(home / ".config/fish/config.fish") << "set -g fish_greeting ''\n";
  presetDefault(home, "startupShellPath", "{\"string\": \"" + shell.path + "\"}");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  const bool fish = shell.name == "fish";
  struct Line {
    std::string typed, file, holds;
  };
  std::vector<Line> lines = {
      {fish ? "begin; echo grouped; end >~/group.txt" : "{ echo grouped; } >~/group.txt", "group.txt",
       "grouped\n"},
      {fish ? "for i in 1 2; echo looped $i; end >~/loop.txt"
            : "for i in 1 2; do echo looped $i; done >~/loop.txt",
       "loop.txt", "looped 1\nlooped 2\n"},
      {"echo piped | cat >~/pipe.txt", "pipe.txt", "piped\n"}};
  if (!fish) lines.push_back({"( echo sub ) >~/sub.txt", "sub.txt", "sub\n"});
  for (const Line& line : lines) {
    x.type(line.typed + "\n");
    EXPECT_TRUE(waitFor([&] { return readFile(home / line.file) == line.holds; }, 20s))
        << line.typed << " left " << ::testing::PrintToString(readFile(home / line.file));
  }
  // The files are written before the application reads the marks around
  // them, and the query below takes another way to it.
  const fs::path ended = freshFolder();
  x.type("cd " + ended.string() + "\n");
  ASSERT_TRUE(commandEndedIn(ended)) << terminalList();
  x.type("$Q context id=. recent=5 >$HOME/recent.txt\n");
  const std::vector<json> replied = replies(home / "recent.txt", 1);
  ASSERT_EQ(replied.size(), 1u) << readFile(home / "recent.txt");
  const json list = data(replied[0]);
  ASSERT_TRUE(list.is_object()) << replied[0].dump();
  std::vector<std::string> listed;
  for (const json& entry : list["commands"]) listed.push_back(entry.value("command", ""));
  EXPECT_NE(std::find(listed.begin(), listed.end(), lines[1].typed), listed.end()) << list.dump();
}

INSTANTIATE_TEST_SUITE_P(Shells, RedirectionDisplay,
                         ::testing::Values(Shell{"bash", "/bin/bash"}, Shell{"zsh", "/usr/bin/zsh"},
                                           Shell{"fish", "/usr/bin/fish"}),
                         [](const ::testing::TestParamInfo<Shell>& info) { return info.param.name; });

// Bright red and green as the terminal drew them, in the texture's
// download format: ARGB in one word.
int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xff); }
bool isRed(uint32_t argb) { return channel(argb, 16) > 200 && channel(argb, 8) < 60 && channel(argb, 0) < 60; }
bool isGreen(uint32_t argb) { return channel(argb, 16) < 60 && channel(argb, 8) > 150 && channel(argb, 0) < 60; }

class StyledSelectionDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (!IsSkipped() && !other.ready()) GTEST_SKIP() << "no GTK display";
  }

  size_t popUps(pid_t pid) { return x.popUpWindows(pid).size(); }

  // The image on the clipboard as another program reads it, row by row;
  // empty when there is none.
  std::vector<uint32_t> clipboardImage(int& width) {
    struct Read {
      bool done = false;
      GdkTexture* texture = nullptr;
    } read;
    gdk_clipboard_read_texture_async(
        gdk_display_get_clipboard(gdk_display_get_default()), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* r = static_cast<Read*>(data);
          r->texture = gdk_clipboard_read_texture_finish(GDK_CLIPBOARD(source), result, nullptr);
          r->done = true;
        },
        &read);
    other.pumpUntil([&] { return read.done; }, 20s);
    std::vector<uint32_t> pixels;
    width = 0;
    if (read.texture == nullptr) return pixels;
    width = gdk_texture_get_width(read.texture);
    pixels.resize(size_t(width) * size_t(gdk_texture_get_height(read.texture)));
    gdk_texture_download(read.texture, reinterpret_cast<guchar*>(pixels.data()), size_t(width) * 4);
    g_object_unref(read.texture);
    return pixels;
  }

  // Prints a red run and a green word in a fresh terminal and selects all.
  ::Window showColours(App& app) {
    const ::Window window = start(app);
    if (window == 0) return 0;
    x.type("clear; printf '|\\033[48;2;255;0;0m%40s\\033[0m|\\n\\033[1;38;2;0;200;0m%s\\033[0m\\n' '' "
           "GGGGGGGGGGGGGGGGGGGG; echo shown >$HOME/shown.txt\n");
    EXPECT_TRUE(waitFor([&] { return readFile(home / "shown.txt") == "shown\n"; }));
    // The shell is done once printf has written to the pty, not once the
    // terminal has read it: on a loaded machine a select-all then missed the
    // colours. It selects once the red run is drawn.
    EXPECT_TRUE(waitFor([&] {
      const std::vector<unsigned long> drawn = x.pixels(window);
      return std::count_if(drawn.begin(), drawn.end(), [](unsigned long p) { return isRed(uint32_t(p)); }) > 2000;
    })) << "the red run was not drawn";
    x.chord({XK_Control_L, XK_Shift_L}, XK_a);
    return window;
  }

  // Clicks the line of that index in the menu that is opening, once it has
  // drawn at least `lines` lines.
  void chooseLine(App& app, size_t index, size_t lines) {
    std::vector<::Window> menus;
    ASSERT_TRUE(waitFor([&] { return (menus = x.popUpWindows(app.pid())).size() == 1; }, 20s)) << "no menu opened";
    std::vector<int> rows;
    ASSERT_TRUE(waitFor([&] { return (rows = x.menuRows(menus[0])).size() >= lines; }, 20s)) << rows.size();
    x.click(menus[0], x.sizeOf(menus[0]).width / 3, rows[index]);
  }

  // The export window opens; Copy Image, the second of the two buttons at
  // the right of its bottom bar, puts an image with the terminal's red and
  // green on the clipboard.
  void expectColouredImage(App& app) {
    std::optional<::Window> exported;
    ASSERT_TRUE(waitFor(
        [&] { return (exported = x.windowTitled(app.pid(), "Export Selection as Image")).has_value(); }, 20s))
        << "no export window opened";
    ASSERT_TRUE(waitFor([&] { return popUps(app.pid()) == 0 && x.keyboardFree(); }, 20s));
    const int bar = x.sizeOf(*exported).height - 16 - 16;
    std::vector<int> runs;
    ASSERT_TRUE(waitFor([&] { return (runs = x.textRuns(*exported, bar)).size() >= 3; }, 20s)) << runs.size();
    x.click(*exported, runs[runs.size() - 2], bar);

    int width = 0;
    std::vector<uint32_t> image;
    ASSERT_TRUE(other.pumpUntil(
        [&] {
          image = clipboardImage(width);
          return !image.empty();
        },
        30s))
        << "no image on the clipboard";
    const size_t red = size_t(std::count_if(image.begin(), image.end(), isRed));
    const size_t green = size_t(std::count_if(image.begin(), image.end(), isGreen));
    EXPECT_GT(red, 2000u) << width << " wide";
    EXPECT_GT(green, 100u) << width << " wide";
  }

  OtherProgram other;
};

constexpr size_t kFileMenu = 1;

TEST_F(StyledSelectionDisplay, ASelectionExportedFromTheFileMenuKeepsItsColours) {
  App app(home);
  const ::Window window = showColours(app);
  ASSERT_NE(window, 0u);
  // File > Export Selection as Image…, the fourth of its dark lines: New
  // Window, Close Window, the output submenu, the export (Quick Look,
  // which cannot run, is grey).
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_GT(titles.size(), kFileMenu);
  x.click(window, titles[kFileMenu], 11);
  chooseLine(app, 3, 4);
  expectColouredImage(app);
}

}  // namespace
}  // namespace orvane::testing
