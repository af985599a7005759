// The write-to-file actions and the opener behind them: what is written
// where and with which modes, what is left behind, and what reaches the
// system opener (a stand-in on PATH that records its arguments).
#include "engine/runtime/clipboard/surface_write_to_file.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/runtime/clipboard/opener.h"
#include "engine/runtime/clipboard/surface_open_url.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/stream_terminal.h"

extern char** environ;

namespace plinket::runtime {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing path shows up as a failed
// comparison with the expected text. The default-constructed second iterator is the end of the
// stream.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The mask leaves the nine read, write and execute bits, so a set-group-ID or sticky bit on a
// directory doesn't disturb the comparison with owner_all.
fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

// A scratch folder as the process's temporary directory, and an opener on
// PATH that writes its argument count and arguments, one a line.
struct WriteFileSurface : testing::Test {
  fs::path root;
  fs::path tmp;
  fs::path args;
  // getenv is tested first because a std::string can't be built from a null pointer.
  std::string saved_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  std::string_view saved_tmp = global_state().tmp_dir;
  // Holds the text of the temporary path for as long as the fixture lives, so a tmp_dir that
  // merely refers to it stays valid during the test.
  std::string tmp_text;
  TestApp app;
  // Built from app, so it must be declared after it; members are destroyed in the reverse order.
  TestSurface ts{app, 20, 4};
  Surface& s = ts.surface;
  terminal::TerminalStream stream;

  WriteFileSurface() {
    std::string pattern = (fs::temp_directory_path() / "plinket-write-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why it gets the string's own
    // writable buffer.
    root = mkdtemp(pattern.data());
    tmp = root / "tmp";
    args = root / "args";
    fs::create_directory(tmp);
    fs::create_directory(root / "bin");
    const fs::path opener = root / "bin" / kSystemOpener;
    // The script writes to args.part and renames it to args when done. A rename within one folder
    // is atomic, so a test that polls for args can't read a half-written file.
    std::ofstream(opener) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '"
                          << (root / "args.part").string() << "'\nmv '" << (root / "args.part").string() << "' '"
                          << args.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    setenv("PATH", ((root / "bin").string() + ":" + saved_path).c_str(), 1);
    tmp_text = tmp.string();
    global_state().tmp_dir = tmp_text;
    stream.handler.terminal = &ts.t.terminal;
    stream_next_slice(stream, "hello\r\nworld");
  }
  // The stream is released while the terminal its handler points to still exists, since members
  // are destroyed after this body. The process-wide PATH and temporary directory are put back so
  // that later tests don't see the removed folder.
  ~WriteFileSurface() override {
    stream_terminal_deinit(stream);
    global_state().tmp_dir = saved_tmp;
    setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(root);
  }

  std::vector<fs::path> made() {
    std::vector<fs::path> dirs;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp)) dirs.push_back(entry.path());
    return dirs;
  }
  // The opener's arguments once it has run; empty after 20 s.
  std::string opener_args() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(args) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return read_file(args);
  }
  // Selects columns 0 to 4 of the top row, both ends included, which is "hello". The right-hand
  // pin is passed first, so the selection runs backwards and the written text must still come out
  // in reading order.
  void select_first_row() {
    auto& pages = ts.t.terminal.active->pages;
    auto start = terminal::page_list_pin(pages, {.x = 0, .y = 0});
    auto end = terminal::page_list_pin(pages, {.x = 4, .y = 0});
    ASSERT_TRUE(surface_set_selection(s, terminal::selection_untracked(*end, *start, false)));
  }
};

TEST_F(WriteFileSurface, NothingToWriteLeavesNothingBehind) {
  ASSERT_TRUE(surface_write_to_file(s, WriteFileContent::selection, input::WriteFileAction::copy,
                                    input::WriteFileFormat::plain));
  // With "hello" and "world" this makes six lines on a four-row screen, so two scroll into the
  // history before ?1049h switches to the alternate screen. The history write must then find
  // nothing, although the primary screen has scrollback.
  stream_next_slice(stream, "\r\n1\r\n2\r\n3\r\n4\x1b[?1049h");
  ASSERT_TRUE(surface_write_to_file(s, WriteFileContent::history, input::WriteFileAction::copy,
                                    input::WriteFileFormat::plain));
  EXPECT_TRUE(made().empty());
  EXPECT_TRUE(app.host.writes.empty());
}

TEST_F(WriteFileSurface, TheScreenGoesToAnOwnerOnlyFileWhosePathIsCopied) {
  // Two identical writes show that each gets a directory of its own rather than replacing the
  // earlier file.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(surface_write_to_file(s, WriteFileContent::screen, input::WriteFileAction::copy,
                                      input::WriteFileFormat::plain));
  }
  const std::vector<fs::path> dirs = made();
  ASSERT_EQ(dirs.size(), 2u);
  ASSERT_EQ(app.host.writes.size(), 2u);
  EXPECT_NE(app.host.writes[0].data, app.host.writes[1].data);
  for (const fs::path& dir : dirs) {
    // 16 random bytes are 128 bits; at 6 bits a character that takes 21 full characters and one
    // for the last 2 bits, 22 in all.
    EXPECT_EQ(dir.filename().string().size(), 22u);
    EXPECT_EQ(mode_of(dir), fs::perms::owner_all);
  }
  const fs::path file = app.host.writes[0].data;
  EXPECT_TRUE(file.is_absolute());
  EXPECT_EQ(file.filename(), "screen.txt");
  EXPECT_EQ(file.parent_path().parent_path(), tmp);
  EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(app.host.writes[0].mime, "text/plain");
  // The rows are 20 columns wide, so finding the newline directly after "hello" also shows that
  // the blank cells to its right are not written.
  EXPECT_NE(read_file(file).find("hello\nworld"), std::string::npos) << read_file(file);
}

TEST_F(WriteFileSurface, APastedSelectionTypesTheBarePath) {
  select_first_row();
  ASSERT_TRUE(surface_write_to_file(s, WriteFileContent::selection, input::WriteFileAction::paste,
                                    input::WriteFileFormat::plain));
  const std::string typed = ts.written();
  // These checks and the read below use the typed bytes as they are, so quotes, paste markers or a
  // trailing newline around the path would fail the test.
  EXPECT_TRUE(typed.starts_with(tmp.string() + "/")) << typed;
  EXPECT_TRUE(typed.ends_with("/selection.txt")) << typed;
  EXPECT_EQ(read_file(typed), "hello");
}

TEST_F(WriteFileSurface, OpeningAskesTheHostFirstThenRunsTheOpenerWithThePath) {
  // First the host claims the action and gets the path of an HTML file; then the claim is
  // withdrawn and the same action must fall back to the system opener.
  app.host.handled.insert(PLINKET_ACTION_OPEN_URL);
  ASSERT_TRUE(surface_write_to_file(s, WriteFileContent::screen, input::WriteFileAction::open,
                                    input::WriteFileFormat::html));
  ASSERT_EQ(app.host.actions.size(), 1u);
  EXPECT_EQ(app.host.actions[0].action.action.open_url.kind, 2u);
  EXPECT_TRUE(app.host.actions[0].text.ends_with("/screen.html"));
  EXPECT_NE(read_file(app.host.actions[0].text).find("<"), std::string::npos);

  app.host.handled.clear();
  capture_log([&] {
    ASSERT_TRUE(surface_write_to_file(s, WriteFileContent::screen, input::WriteFileAction::open,
                                      input::WriteFileFormat::plain));
  });
  // The host is still asked when it declines, so its last recorded action holds the path that the
  // opener must have received as its single argument.
  EXPECT_EQ(opener_args(), "1\n" + app.host.actions.back().text + "\n");
}

TEST_F(WriteFileSurface, AUrlReachesTheOpenerAsOneArgumentWhateverItHolds) {
  // Holds quotes, spaces, command substitutions, a pipe, a glob and a newline, which a shell would
  // split or run. The expected count of 1 tells a newline inside one argument from two arguments.
  const std::string url = "/tmp/a b'; touch pwned; $(id) \"q\" `id` | cat & -t\n*";
  std::string log = capture_log([&] { ASSERT_TRUE(surface_open_url(s, url, UrlKind::text_file)); });
  EXPECT_NE(log.find("warning(surface): apprt did not handle open URL action, falling back to default opener"),
            std::string::npos);
  EXPECT_EQ(opener_args(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(WriteFileSurface, LinksTheHostDeclinesAreNeverOpened) {
  for (UrlKind kind : {UrlKind::link, UrlKind::hyperlink}) {
    Result<void> opened;
    capture_log([&] { opened = surface_open_url(s, "https://example.org", kind); });
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), Error::UntrustedLink);
  }
  // An opener started by mistake would run in the background, so it gets a moment to create args
  // before its absence is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(args));
}

// The reader thread's body, run here on a child of the test's own.
std::string run_reader(const char* script) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const char* argv[] = {"/bin/sh", "-c", script, nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before reading; while it is open the pipe
  // never reports end of file and the reader would wait forever.
  close(fds[1]);
  const Allocator& allocator = global_state().allocator;
  auto* record = allocator.create<OpenerRecord>(OpenerRecord{allocator, pid, fds[0]});
  std::string log = capture_log([&] { EXPECT_EQ(opener_stderr_thread_main(record), nullptr); });
  // WNOHANG would give 0 for a child still running and its pid for one that ended but was not
  // waited for, so -1 shows that the reader did the waiting.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);  // already reaped
  return log;
}

TEST(OpenerStderr, EachLineIsOneWarningInOrder) {
  EXPECT_EQ(run_reader("printf 'one\\ntwo\\nthree\\n' >&2"),
            "warning(os-open): open stderr=one\nwarning(os-open): open stderr=two\n"
            "warning(os-open): open stderr=three\n");
  // A child that writes nothing produces no log line, even when its exit status is not zero.
  EXPECT_EQ(run_reader("exit 3"), "");
  // 300 bytes without a newline are logged in pieces of at most 256: one of 256 and, at the end of
  // the stream, the remaining 44.
  const std::string log = run_reader("head -c 300 /dev/zero | tr '\\0' x >&2");
  EXPECT_EQ(log, "warning(os-open): open stderr=" + std::string(256, 'x') + "\nwarning(os-open): open stderr=" +
                     std::string(44, 'x') + "\n");
}

}  // namespace
}  // namespace plinket::runtime
