// Remote work with an SSH host in the running application, against a real
// sshd on loopback: a program in the terminal starts a control master and
// registers it, then logs in to the host through it with Orvane's
// integration for the session's shell, which reports its directory and
// drop folder; the upload and download verbs carry files and folders both
// ways through bsdtar and the master (and refuse a remote name that ends
// in a newline rather than bring its sibling), also into a local shell
// from the host's terminal as its peer, a drop lands in the drop folder, a
// file dragged onto the terminal goes there too and its path on the host
// is typed at the prompt, a remote file's copy shows in the desktop's
// previewer and its link then opens that copy from the desktop's Downloads
// folder, a remote folder's link has the file manager show its
// copy, and a remote picture's path previews with Ctrl held;
// with an agent token the master forwards a socket on the host to the
// application.
#include <cairo.h>
#include <nlohmann/json.hpp>
#include <random>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/FileManagerStandIn_test_util.h"
#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

void writeRandom(const fs::path& file, size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The reply's paths, or none when it failed or is not there yet.
std::optional<std::vector<std::string>> replyPaths(const fs::path& file) {
  const json reply = json::parse(readFile(file), nullptr, false);
  if (!reply.is_object() || !reply.value("ok", false)) return std::nullopt;
  const json result = json::parse(reply.value("data", std::string()), nullptr, false);
  if (!result.is_object() || !result.contains("paths")) return std::nullopt;
  return result["paths"].get<std::vector<std::string>>();
}

class RemoteTransferDisplay : public AutomationDisplay {
 protected:
  // The connect script: the session's shell logs in to the host standing in
  // home/remote, and `then` runs beside it once a download of the host's
  // `file` into home/got works, that is once the shell is at its prompt.
  void connectWhenReady(const std::string& file, const std::string& then = "") {
    fs::create_directories(home / "got");
    std::ofstream(home / "connect.sh")
        << connectScript("") << "(for i in $(seq 300); do\n"
        << "  \"$Q\" download id=. files=" << file << " destination=\"$HOME/got\" >\"$HOME/ready.json\"\n"
        << "  grep -q '\"ok\":true' \"$HOME/ready.json\" && break; sleep 0.2\ndone\n"
        << then << ") &\n"
        << remoteShell(home / "remote");
  }
  // The window of the started application once its terminal's remote
  // shell is at its prompt; 0 when it never is.
  ::Window connected(App& app, const std::string& file) {
    const ::Window window = start(app);
    if (window == 0) return 0;
    x.type(". $HOME/connect.sh\n");
    return waitFor([&] { return fs::exists(home / "got" / file); }, 60s) ? window : 0;
  }
  // Starts the application with the verbs of `then` run beside the remote
  // shell once it is at its prompt (the host must hold ready.txt); true
  // once every one of them has been answered.
  bool ranBeside(App& app, const std::string& then) {
    connectWhenReady("ready.txt", then + "touch \"$HOME/asked\"\n");
    return connected(app, "ready.txt") != 0 && waitFor([&] { return fs::exists(home / "asked"); }, 60s);
  }
  // The message of the reply in home/`file`.
  std::string messageIn(const std::string& file) {
    const json reply = json::parse(readFile(home / file), nullptr, false);
    return reply.is_object() ? reply.value("message", "") : readFile(home / file);
  }
};

TEST_F(RemoteTransferDisplay, AnUploadAndADownloadCarryTheSameBytesBothWays) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";

  // A name the shell would split or end a quote at, and a folder.
  const std::string odd = "it's a file.bin";
  fs::create_directories(home / "local" / "tree" / "deep");
  writeRandom(home / "local" / odd, 300000, 1);
  writeRandom(home / "local" / "tree" / "deep" / "inner.bin", 70000, 2);
  fs::create_directories(home / "remote" / "inbox");
  fs::create_directories(home / "remote" / "tree2" / "sub");
  writeRandom(home / "remote" / "fetch.bin", 250000, 3);
  writeRandom(home / "remote" / "tree2" / "sub" / "leaf.bin", 40000, 4);
  fs::create_directories(home / "got");

  // The verbs run beside the remote shell, once it is at its prompt.
  std::ofstream(home / "connect.sh")
      << connectScript("") << "(for i in $(seq 300); do\n"
      << "  \"$Q\" upload id=. files=\"$HOME/local/" << odd << ",$HOME/local/tree\" destination=inbox >\"$HOME/upload.txt\"\n"
      << "  grep -q '\"ok\":true' \"$HOME/upload.txt\" && break; sleep 0.2\ndone\n"
      << "\"$Q\" upload id=. files=\"$HOME/local/" << odd << "\" >\"$HOME/drop.txt\"\n"
      << "\"$Q\" download id=. files=fetch.bin,tree2 destination=\"$HOME/got\" >\"$HOME/download.txt\") &\n"
      << remoteShell(home / "remote");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");

  std::optional<std::vector<std::string>> uploaded;
  waitFor([&] { return (uploaded = replyPaths(home / "upload.txt")).has_value(); }, 60s);
  ASSERT_TRUE(uploaded) << readFile(home / "upload.txt");
  const fs::path inbox = fs::canonical(home / "remote" / "inbox");
  EXPECT_EQ(*uploaded, (std::vector<std::string>{inbox / odd, inbox / "tree"}));
  EXPECT_TRUE(run({"/usr/bin/cmp", home / "local" / odd, inbox / odd}));
  EXPECT_TRUE(run({"/usr/bin/cmp", home / "local" / "tree" / "deep" / "inner.bin", inbox / "tree" / "deep" / "inner.bin"}));

  // A drop goes to a private folder of its own inside the shell's drop folder.
  std::optional<std::vector<std::string>> dropped;
  waitFor([&] { return (dropped = replyPaths(home / "drop.txt")).has_value(); }, 60s);
  ASSERT_TRUE(dropped && dropped->size() == 1) << readFile(home / "drop.txt");
  const fs::path drop = fs::path(dropped->front()).parent_path().parent_path();
  EXPECT_TRUE(drop.filename().string().starts_with("orvane-drop.")) << dropped->front();
  EXPECT_TRUE(run({"/usr/bin/cmp", home / "local" / odd, dropped->front()}));

  std::optional<std::vector<std::string>> downloaded;
  waitFor([&] { return (downloaded = replyPaths(home / "download.txt")).has_value(); }, 60s);
  ASSERT_TRUE(downloaded) << readFile(home / "download.txt");
  EXPECT_EQ(*downloaded, (std::vector<std::string>{home / "got" / "fetch.bin", home / "got" / "tree2"}));
  EXPECT_TRUE(run({"/usr/bin/cmp", home / "remote" / "fetch.bin", home / "got" / "fetch.bin"}));
  EXPECT_TRUE(run({"/usr/bin/cmp", home / "remote" / "tree2" / "sub" / "leaf.bin", home / "got" / "tree2" / "sub" / "leaf.bin"}));
  // The copy's staging folder is gone, and nothing else landed.
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "got"), fs::directory_iterator()), 2);

  // The drop folder lasts as long as the session's shell.
  x.type("exit\n");
  EXPECT_TRUE(waitFor([&] { return !fs::exists(drop); }, 30s)) << drop;
}

// The upload verb's refusals on the host reach the caller in the host's
// own words, with a name that holds a backslash written as it is, and a
// failed unpacking with the reason the host's tar gave.
TEST_F(RemoteTransferDisplay, AnUploadTheHostRefusesSaysWhyAndNamesTheItemAsItIs) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  const std::string odd = R"(back\cslash)";
  fs::create_directories(home / "local");
  std::ofstream(home / "local" / odd) << "local\n";
  fs::create_directories(home / "remote" / "inbox");
  std::ofstream(home / "remote" / "inbox" / odd) << "kept\n";
  std::ofstream(home / "remote" / "inbox" / "plain") << "plain\n";
  fs::create_directories(home / "remote" / "folders" / odd / "inside");
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  const std::string upload = "\"$Q\" upload id=. files=\"$HOME/local/" + odd + "\" destination=";
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_TRUE(ranBeside(app, upload + "inbox >\"$HOME/exists.json\"\n" + upload + "nowhere >\"$HOME/missing.json\"\n" +
                                 upload + "inbox/plain >\"$HOME/file.json\"\n" + upload +
                                 "folders force=true >\"$HOME/folder.json\"\n"))
      << readFile(home / "ready.json");

  const struct {
    const char* reply;
    std::string says;
  } cases[] = {
      {"exists.json", odd + " already exists there; use --force to replace it."},
      {"missing.json", "The destination is not an existing directory."},
      {"file.json", "The destination is not an existing directory."},
  };
  for (const auto& c : cases) EXPECT_EQ(messageIn(c.reply), c.says) << c.reply;
  EXPECT_EQ(readFile(home / "remote" / "inbox" / odd), "kept\n");
  // Forced over a folder of its name, the host's tar gives its reason, not
  // only the line that closes a failed run.
  const std::string folder = messageIn("folder.json");
  EXPECT_TRUE(folder.starts_with("The remote host refused the upload: tar: ")) << folder;
  EXPECT_NE(folder.find("Cannot open: File exists"), std::string::npos) << folder;
}

// A file dragged from another program onto the terminal while its remote
// shell waits at the prompt goes to the host, into a private folder of the
// shell's drop folder, and its path on the host is typed at the prompt.
TEST_F(RemoteTransferDisplay, AFileDroppedOnTheRemoteShellGoesToTheHostAndItsPathIsTyped) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar"))
    GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  const std::string odd = "it's dropped.bin";
  fs::create_directories(home / "local");
  writeRandom(home / "local" / odd, 200000, 5);
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  // From then on the screen's text is read over and over.
  connectWhenReady("ready.txt",
                   "for i in $(seq 600); do \"$Q\" cat id=. >\"$HOME/screen.tmp\"; "
                   "mv \"$HOME/screen.tmp\" \"$HOME/screen.json\"; sleep 0.2; done\n");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "ready.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");

  x.type("cp ");
  ASSERT_TRUE(other.dragFiles(x, {home / "local" / odd}, window, 400, 300)) << "the drag never ended";
  // The path is typed once the upload has ended; the shell's line scrolls
  // to show its end.
  const auto typed = [&] {
    const std::string screen = readFile(home / "screen.json");
    return screen.find("/drop.") != std::string::npos && screen.find("dropped.bin'") != std::string::npos;
  };
  ASSERT_TRUE(other.pumpUntil(typed, 60s)) << readFile(home / "screen.json");
  x.focus(window);
  x.type((home / "copied.bin").string() + "\n");
  const auto copied = [&] { return run({"/usr/bin/cmp", home / "local" / odd, home / "copied.bin"}); };
  EXPECT_TRUE(waitFor(copied, 20s)) << readFile(home / "screen.json");
}

// A folder and a file whose name has a space, dragged together, go to the
// host whole, and both their paths there are typed, each quoted.
TEST_F(RemoteTransferDisplay, AFolderAndAFileDroppedTogetherGoToTheHostAndBothPathsAreTyped) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar"))
    GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  fs::create_directories(home / "local" / "tree" / "deep");
  writeRandom(home / "local" / "tree" / "deep" / "inner.bin", 80000, 7);
  writeRandom(home / "local" / "my notes.bin", 30000, 8);
  fs::create_directories(home / "remote");
  fs::create_directories(home / "copied");
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  connectWhenReady("ready.txt",
                   "for i in $(seq 600); do \"$Q\" cat id=. >\"$HOME/screen.tmp\"; "
                   "mv \"$HOME/screen.tmp\" \"$HOME/screen.json\"; sleep 0.2; done\n");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "ready.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");

  x.type("cp -r ");
  ASSERT_TRUE(other.dragFiles(x, {home / "local" / "tree", home / "local" / "my notes.bin"}, window, 400, 300))
      << "the drag never ended";
  // The shell's line scrolls to show its end; the copy shows both paths.
  const auto typed = [&] { return readFile(home / "screen.json").find("/my notes.bin'") != std::string::npos; };
  ASSERT_TRUE(other.pumpUntil(typed, 60s)) << readFile(home / "screen.json");
  x.focus(window);
  x.type((home / "copied").string() + "/\n");
  const auto copied = [&] {
    return run({"/usr/bin/cmp", home / "local" / "tree" / "deep" / "inner.bin", home / "copied" / "tree" / "deep" / "inner.bin"}) &&
           run({"/usr/bin/cmp", home / "local" / "my notes.bin", home / "copied" / "my notes.bin"});
  };
  EXPECT_TRUE(waitFor(copied, 20s)) << readFile(home / "screen.json");
}

// With Alt held, a file dropped on the remote shell stays here: its local
// path is typed and nothing goes to the host.
TEST_F(RemoteTransferDisplay, WithAltHeldAFileDroppedOnTheRemoteShellTypesItsLocalPath) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar"))
    GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  fs::create_directories(home / "local");
  std::ofstream(home / "local" / "kept.txt") << "kept here\n";
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  connectWhenReady("ready.txt");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "ready.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");

  x.type("cat ");
  holdKey(x, XK_Alt_L, true);
  const bool dropped = other.dragFiles(x, {home / "local" / "kept.txt"}, window, 400, 300);
  holdKey(x, XK_Alt_L, false);
  ASSERT_TRUE(dropped) << "the drag never ended";
  x.focus(window);
  x.type("> " + (home / "read.txt").string() + "\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "read.txt") == "kept here\n"; }, 20s)) << readFile(home / "read.txt");
  EXPECT_EQ(output("find /tmp -maxdepth 2 -name 'orvane-drop.*' -newer " + (home / "local" / "kept.txt").string() +
                   " -exec find {} -name kept.txt \\; 2>/dev/null"),
            "")
      << "the file went to the host";
}

// An upload into an idle local shell from a terminal on the host as its
// peer brings the host's file, named in the host's shell folder, into the
// folder the destination names in the local shell's.
TEST_F(RemoteTransferDisplay, AnUploadFromAHostsTerminalIntoALocalShellBringsTheHostsFile) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "notes.txt") << "remote notes\n";
  fs::create_directories(home / "work" / "inbox");
  connectWhenReady("notes.txt");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string local = focusedShell();
  ASSERT_EQ(local.size(), 32u);
  x.type("cd $HOME/work\n");

  // The terminal beside it logs in to the host.
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  std::string remote;
  ASSERT_TRUE(waitFor([&] { return (remote = focusedShell()).size() == 32 && remote != local; }));
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "got" / "notes.txt"); }, 60s)) << readFile(home / "ready.json");

  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft);
  ASSERT_EQ(focusedShell(), local) << "the local shell did not take the keys back";
  x.type("\"$Q\" --delay=1 upload id=. peer=" + remote + " files=notes.txt destination=inbox >$HOME/peer.json &\n");
  // Another pane's files are the user's to give. Buttons from the left:
  // Never, Once, Until It Exits.
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the peer's files were taken unasked: " << readFile(home / "peer.json");
  clickButton(app.pid(), *question, 1, 3);
  std::optional<std::vector<std::string>> paths;
  ASSERT_TRUE(waitFor([&] { return (paths = replyPaths(home / "peer.json")).has_value(); }, 60s))
      << readFile(home / "peer.json");
  EXPECT_EQ(*paths, std::vector<std::string>{(home / "work/inbox/notes.txt").string()});
  EXPECT_EQ(readFile(home / "work/inbox/notes.txt"), "remote notes\n");
}

// A remote link to a name that ends in a newline is refused by the download
// verb; it never brings the sibling without the newline in its place.
TEST_F(RemoteTransferDisplay, ADownloadThroughALinkToANameEndingInANewlineIsRefusedAndBringsNothing) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "ready.txt") << "r";
  std::ofstream(home / "remote" / "notes") << "the sibling";
  std::ofstream(home / "remote" / "notes\n") << "the named file";
  fs::create_symlink("notes\n", home / "remote" / "latest");
  connectWhenReady("ready.txt", "\"$Q\" download id=. files=latest destination=\"$HOME/got\" >\"$HOME/odd.json\"\n");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_NE(connected(app, "ready.txt"), 0u) << readFile(home / "ready.json");

  ASSERT_TRUE(waitFor([&] { return json::parse(readFile(home / "odd.json"), nullptr, false).is_object(); }, 60s))
      << readFile(home / "odd.json");
  const json reply = json::parse(readFile(home / "odd.json"));
  EXPECT_FALSE(reply.value("ok", true)) << reply.dump();
  EXPECT_NE(reply.dump().find("latest: The remote file cannot be downloaded."), std::string::npos) << reply.dump();
  EXPECT_FALSE(fs::exists(home / "got" / "notes")) << "the sibling came instead";
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "got"), fs::directory_iterator()), 1);
}

// A download into a folder that cannot take it says why, in the words the
// caller reads: a place that is not a folder, and a folder the system
// refuses to write even for this user.
TEST_F(RemoteTransferDisplay, ADownloadIntoAFolderThatCannotTakeItSaysWhy) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "ready.txt") << "r";
  std::ofstream(home / "plain") << "a file";
  connectWhenReady("ready.txt", "\"$Q\" download id=. files=ready.txt destination=\"$HOME/plain\" >\"$HOME/plain.json\"\n"
                                "\"$Q\" download id=. files=ready.txt destination=/sys >\"$HOME/sys.json\"\n");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_NE(connected(app, "ready.txt"), 0u) << readFile(home / "ready.json");

  const auto message = [&](const std::string& name) {
    const fs::path file = home / name;
    waitFor([&] { return json::parse(readFile(file), nullptr, false).is_object(); }, 60s);
    const json reply = json::parse(readFile(file), nullptr, false);
    return reply.is_object() && !reply.value("ok", true) ? reply.value("message", std::string()) : reply.dump();
  };
  EXPECT_EQ(message("plain.json"), (home / "plain").string() + " is not an existing, writable directory.");
  if (::geteuid() == 0) {
    EXPECT_EQ(message("sys.json"), "Cannot prepare the copy: Operation not permitted");
  } else {
    EXPECT_EQ(message("sys.json"), "/sys is not an existing, writable directory.");
  }
  EXPECT_EQ(readFile(home / "plain"), "a file");
}

// The download verb through the host refuses two items of one name, a
// name the host does not have and a name the destination already holds,
// each with its sentence and nothing placed; with force the held one is
// replaced. A name with spaces and letters beyond ASCII crosses both ways
// as it is.
TEST_F(RemoteTransferDisplay, DownloadsRefuseWhatTheyCannotPlaceAndNamesCrossAsTheyAre) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  const std::string there = "na\u00efve \u2603 notes.txt", here = "\u00dcn\u00efcode file.txt";
  fs::create_directories(home / "remote" / "a");
  fs::create_directories(home / "remote" / "b");
  fs::create_directories(home / "remote" / "inbox");
  std::ofstream(home / "remote" / "a" / "same.txt") << "a";
  std::ofstream(home / "remote" / "b" / "same.txt") << "b";
  std::ofstream(home / "remote" / "fetch.txt") << "remote";
  std::ofstream(home / "remote" / there) << "from the host";
  std::ofstream(home / "remote" / "ready.txt") << "r";
  fs::create_directories(home / "dest");
  std::ofstream(home / "dest" / "fetch.txt") << "local";
  fs::create_directories(home / "local");
  std::ofstream(home / "local" / here) << "from here";
  const std::string download = "\"$Q\" download id=. destination=\"$HOME/dest\" files=";
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_TRUE(ranBeside(app, download + "a/same.txt,b/same.txt >\"$HOME/twice.json\"\n" + download +
                                 "nope.txt >\"$HOME/missing.json\"\n" + download + "fetch.txt >\"$HOME/held.json\"\n" +
                                 download + "fetch.txt force=true >\"$HOME/forced.json\"\n" + download + "'" + there +
                                 "' >\"$HOME/unicode.json\"\n\"$Q\" upload id=. destination=inbox files=\"$HOME/local/" +
                                 here + "\" >\"$HOME/up.json\"\n"))
      << readFile(home / "ready.json");

  const struct {
    const char* reply;
    std::string says;
  } refusals[] = {
      {"twice.json", "Two remote items are named same.txt; copy them separately."},
      {"missing.json", "nope.txt: No such file or folder."},
      {"held.json", "fetch.txt already exists in " + (home / "dest").string() + "; use --force to replace it."},
  };
  for (const auto& c : refusals) EXPECT_EQ(messageIn(c.reply), c.says) << c.reply;
  EXPECT_EQ(replyPaths(home / "forced.json"), (std::vector<std::string>{home / "dest" / "fetch.txt"}))
      << readFile(home / "forced.json");
  EXPECT_EQ(readFile(home / "dest" / "fetch.txt"), "remote");
  EXPECT_EQ(replyPaths(home / "unicode.json"), (std::vector<std::string>{home / "dest" / there}))
      << readFile(home / "unicode.json");
  EXPECT_EQ(readFile(home / "dest" / there), "from the host");
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "dest"), fs::directory_iterator()), 2);
  const fs::path inbox = fs::canonical(home / "remote" / "inbox");
  EXPECT_EQ(replyPaths(home / "up.json"), (std::vector<std::string>{inbox / here})) << readFile(home / "up.json");
  EXPECT_EQ(readFile(inbox / here), "from here");
}

// A download that fills the destination's volume says so in tar's words
// and leaves nothing of itself there; an upload that fills the host's says
// so in the host's tar's words.
TEST_F(RemoteTransferDisplay, ATransferThatRunsOutOfSpaceSaysSo) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  SmallVolume small(home / "small");
  if (!small.mounted) GTEST_SKIP() << "needs root to mount a small file system";
  fs::create_directories(home / "remote");
  SmallVolume hostSmall(home / "remote" / "small");
  ASSERT_TRUE(hostSmall.mounted);
  writeRandom(home / "remote" / "big.bin", 1000000, 7);
  fs::create_directories(home / "local");
  writeRandom(home / "local" / "big.bin", 1000000, 8);
  std::ofstream(home / "remote" / "ready.txt") << "r";
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_TRUE(ranBeside(app, "\"$Q\" download id=. files=big.bin destination=\"$HOME/small\" >\"$HOME/full.json\"\n"
                             "\"$Q\" upload id=. files=\"$HOME/local/big.bin\" destination=small >\"$HOME/up.json\"\n"))
      << readFile(home / "ready.json");

  EXPECT_EQ(messageIn("full.json"), "Cannot save the download: ./big.bin: Write failed: No space left on device");
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "small"), fs::directory_iterator()), 0);
  const std::string up = messageIn("up.json");
  EXPECT_TRUE(up.starts_with("The remote host refused the upload: tar: ./big.bin: ")) << up;
}

// A remote file's link opens from the Downloads folder that the desktop's
// user folders name, here in the user's own language; the preview chord on
// it first brings the copy that the desktop's previewer shows, and the open
// takes that copy again.
TEST_F(RemoteTransferDisplay, ARemoteFilesLinkOpensItFromTheDesktopsDownloadsFolder) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  const fs::path downloads = home / "T\u00e9l\u00e9chargements";
  fs::create_directories(downloads);
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n";
  const fs::path opened = installNotingApplication(home, "text/plain");
  PreviewerStandIn previewer;
  ASSERT_TRUE(previewer.start()) << "the stand-in could not own the previewer's name";
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "notes.txt") << "remote notes\n";
  connectWhenReady("notes.txt");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "notes.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");
  ASSERT_TRUE(pointAtPrinted(x, window, "\"$PWD/notes.txt\"")) << "the path never showed";

  const auto previewed = [&] {
    std::vector<std::string> paths;
    for (const std::string& uri : previewer.shown()) {
      gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
      paths.emplace_back(path != nullptr ? path : uri);
      g_free(path);
    }
    return paths;
  };

  // The preview chord brings a copy for the desktop's previewer to show.
  ASSERT_TRUE(previewChordAsks(x, previewer)) << "the previewer was not asked";
  EXPECT_EQ(readFile(previewed().front()), "remote notes\n") << previewed().front();

  // Opened straight after, the file is a copy the previewer showed, not
  // fetched again.
  ctrlClickHere(x);
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 60s)) << "the file never opened";
  std::string local = readFile(opened);
  if (!local.empty() && local.back() == '\n') local.pop_back();
  EXPECT_TRUE(local.starts_with((downloads / "Orvane").string() + "/")) << local;
  // A press repeated before the first copy came may have brought another.
  EXPECT_TRUE(pumpMainContextUntil([&] {
    const std::vector<std::string> paths = previewed();
    return std::find(paths.begin(), paths.end(), local) != paths.end();
  }, 10s)) << local << " was not previewed";
  EXPECT_FALSE(fs::exists(home / "Downloads")) << "no English Downloads folder beside the user's own";

  // The copies last only while the application runs.
  ASSERT_TRUE(fs::exists(local)) << local;
  ASSERT_EQ(::kill(app.pid(), SIGTERM), 0);
  EXPECT_EQ(app.waitForExit(), 0);
  EXPECT_FALSE(fs::exists(local)) << "the copy outlived the application";
}

// A remote folder's link, Ctrl-clicked, brings the whole folder here and
// has the desktop's file manager show it; the preview chord on it beeps.
TEST_F(RemoteTransferDisplay, ARemoteFoldersLinkBringsTheFolderAndTheFileManagerShowsIt) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  FileManagerStandIn files;
  ASSERT_TRUE(files.start());
  fs::create_directories(home / "remote" / "reports" / "june");
  writeRandom(home / "remote" / "reports" / "june" / "sales.bin", 90000, 6);
  std::ofstream(home / "remote" / "reports" / "summary.txt") << "all good\n";
  std::ofstream(home / ".inputrc") << "set bell-style none\n";
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  connectWhenReady("ready.txt");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "ready.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");

  ASSERT_TRUE(pointAtPrinted(x, window, "\"$PWD/reports\"")) << "the path never showed";

  // The preview chord has nothing to show of a folder: it beeps and brings
  // nothing. The link counts as hovered once the terminal has heard Ctrl;
  // until then the chord reaches the shell, whose own bell is kept quiet.
  Bells bells;
  holdKey(x, XK_Control_L, true);
  const bool beeped = waitFor([&] {
    x.chord({XK_Shift_L}, XK_y);
    return waitFor([&] { return bells.count() > 0; }, 1s);
  }, 30s);
  holdKey(x, XK_Control_L, false);
  ASSERT_TRUE(beeped) << "previewing a remote folder did not beep";
  EXPECT_FALSE(fs::exists(home / "Downloads" / "Orvane")) << "previewing a remote folder brought a copy";

  ctrlClickHere(x);

  ASSERT_TRUE(pumpMainContextUntil([&] { return !files.shown().empty(); }, 60s)) << "the file manager was not asked";
  ASSERT_EQ(files.shown().front().size(), 1u);
  const std::string shown = files.shown().front().front();
  gchar* path = g_filename_from_uri(shown.c_str(), nullptr, nullptr);
  ASSERT_NE(path, nullptr) << shown;
  fs::path local = path;
  g_free(path);
  if (local.filename().empty()) local = local.parent_path();
  EXPECT_EQ(local.parent_path().parent_path().parent_path(), home / "Downloads" / "Orvane") << shown;
  EXPECT_EQ(local.filename(), "reports") << shown;
  EXPECT_EQ(readFile(local / "summary.txt"), "all good\n");
  EXPECT_TRUE(run({"/usr/bin/cmp", home / "remote" / "reports" / "june" / "sales.bin", local / "june" / "sales.bin"}));
}

// A remote picture's path with Ctrl held over it shows the picture beside
// the pointer, fetched from the host into the remote files' folder.
TEST_F(RemoteTransferDisplay, ARemotePicturesPathShowsThePictureWhileCtrlIsHeld) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  fs::create_directories(home / "remote");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 120);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, (home / "remote" / "blue.png").c_str());
  cairo_surface_destroy(surface);
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  connectWhenReady("ready.txt");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "ready.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");
  const auto shownPixels = [&] {
    size_t count = 0;
    for (::Window popUp : x.popUpWindows(app.pid()))
      for (unsigned long p : x.pixels(popUp)) count += XServer::distance(p, 0x0000ff) < 40;
    return count;
  };

  ASSERT_TRUE(pointAtPrinted(x, window, "\"$PWD/blue.png\"")) << "the path never showed";
  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return shownPixels() > 160 * 120 / 2; }, 30s)) << "the picture did not show";
  holdKey(x, XK_Control_L, false);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the preview stayed";
  bool fetched = false;
  for (const auto& entry : fs::recursive_directory_iterator(home / "Downloads" / "Orvane"))
    fetched = fetched || (entry.path().filename() == "blue.png" &&
                          readFile(entry.path()) == readFile(home / "remote" / "blue.png"));
  EXPECT_TRUE(fetched) << "no copy of the picture in the remote files' folder";
}

// The address of a server that a command on the host runs, printed by the
// command and Ctrl-clicked, opens in the desktop's browser through a
// forward of the session to the server's port.
TEST_F(RemoteTransferDisplay, AHostServersAddressOpensInTheBrowserThroughAForward) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  GreetingService service;
  ASSERT_TRUE(service.listening());
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/http");
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  connectWhenReady("ready.txt");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = connected(app, "ready.txt");
  ASSERT_NE(window, 0u) << readFile(home / "ready.json");

  const std::string address = "http://localhost:" + std::to_string(service.port) + "/";
  ASSERT_TRUE(pointAtPrinted(x, window, address + "; sleep 600")) << "the address never showed";
  ctrlClickHere(x);

  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 60s)) << "no browser was started";
  const std::string local = readFile(opened);
  ASSERT_TRUE(local.starts_with("http://localhost:") && local.ends_with("/\n")) << local;
  const int port = std::atoi(local.c_str() + std::strlen("http://localhost:"));
  EXPECT_NE(port, service.port) << "the browser was sent to the host's own port";
  EXPECT_EQ(greeting(port), "pong\n") << "the forward does not reach the host's server";

  // The forward belongs to the command that served the page: it closes
  // when the command ends.
  x.chord({XK_Control_L}, XK_c);
  EXPECT_TRUE(waitFor([&] { return !greeting(port); }, 30s)) << "the forward outlived its command";
}

// A copy of the application that ended without cleaning up left a remote
// file's folder behind, remembered in the user defaults: the next start
// removes it, and leaves alone a folder it never recorded.
TEST_F(RemoteTransferDisplay, AStartRemovesTheRemoteFilesFolderThatAnEndedCopyLeftBehind) {
  const fs::path root = home / "Downloads" / "Orvane";
  const fs::path left = root / "loop-left", unrecorded = root / "not-ours";
  fs::create_directories(left);
  fs::create_directories(unrecorded);
  std::ofstream(left / "notes.txt") << "remote notes\n";
  presetDefault(home, "RemoteDownloadFolders:" + left.string(), "{\"string\": \"" + left.string() + "\"}");
  App app(home);
  ASSERT_NE(start(app), 0u);
  EXPECT_TRUE(waitFor([&] { return !fs::exists(left); })) << left;
  EXPECT_TRUE(fs::exists(unrecorded));
}

TEST_F(RemoteTransferDisplay, TheAgentChannelBringsTheHostsSocketToTheApplication) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  AgentFolder agent;
  std::ofstream(home / "connect.sh") << connectScript(
      "", "agentToken=" + agent.token + " host=loop >\"$HOME/session.txt\"", true);
  MasterExit masterExit{home};
  // The palette's magenta draws a pane's agent border.
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--palette=5=#ff00ff\"]"})");
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto bordered = [&] {
    size_t count = 0;
    for (unsigned long p : x.pixels(window)) count += XServer::distance(p, 0xff00ff) < 40;
    return count;
  };
  EXPECT_EQ(bordered(), 0u) << "a border before the channel";
  x.type(". $HOME/connect.sh\n");

  // Once the channel is live its pane has a border all round.
  EXPECT_TRUE(waitFor([&] { return bordered() > 2000; }, 60s)) << bordered() << " pixels of the border";
  ASSERT_TRUE(waitFor([&] { return fs::is_socket(agent.socket()); }, 60s)) << "the master forwarded no socket: " << readFile(home / "session.txt") << readFile(home / "ssh" / "sshd.log");
  // A program on the host reaches the application, which takes from it
  // only what the host's companion sends.
  const std::string reply = output("ORVANE_SOCKET=" + agent.socket().string() + " " + ORVANE_QUERY_CLIENT + " list");
  EXPECT_NE(reply.find("An ssh host reaches Orvane only through its orvane command."), std::string::npos) << reply;

  // The border goes with the session's master.
  x.type("ssh -F \"$HOME/ssh/ssh_config\" -S \"$HOME/cm\" -O exit loop\n");
  EXPECT_TRUE(waitFor([&] { return bordered() == 0; }, 30s)) << bordered() << " pixels of the border stayed";
}

// The agent channel of a host whose private folder comes only later waits
// for it, and goes from pending to live once it is there.
TEST_F(RemoteTransferDisplay, AnAgentChannelWaitsForAHostFolderThatComesLater) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  AgentFolder agent;
  fs::remove(agent.folder);
  std::ofstream(home / "connect.sh")
      << connectScript("", "agentToken=" + agent.token + " host=loop >\"$HOME/session.txt\"", true)
      << "(for i in $(seq 600); do \"$Q\" list >\"$HOME/list.part\"; mv \"$HOME/list.part\" \"$HOME/list.json\"; "
         "grep -q pending \"$HOME/list.json\" || break; sleep 0.1; done) &\n";
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");
  const auto channel = [&] {
    const json reply = json::parse(readFile(home / "list.json"), nullptr, false);
    if (!reply.is_object() || !reply.value("ok", false)) return std::string();
    const json terminals = json::parse(reply.value("data", std::string()), nullptr, false)["terminals"];
    return terminals.is_array() && terminals.size() == 1 ? terminals[0].value("agentChannel", "") : std::string();
  };
  ASSERT_TRUE(waitFor([&] { return channel() == "pending"; }, 60s)) << readFile(home / "list.json");
  fs::create_directory(agent.folder);
  fs::permissions(agent.folder, fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_TRUE(waitFor([&] { return channel() != "pending"; }, 60s));
  EXPECT_EQ(channel(), "live") << readFile(home / "list.json");
  EXPECT_TRUE(waitFor([&] { return fs::is_socket(agent.socket()); }, 30s)) << "the master forwarded no socket";
}

// A host whose sshd forbids forwarding sockets refuses the agent channel:
// the terminal's record says it is unavailable, and the application's
// socket for it is gone again.
TEST_F(RemoteTransferDisplay, AnAgentChannelTheHostRefusesIsUnavailableAndLeavesNoSocket) {
  LoopbackSSHD sshd(home / "ssh", "AllowStreamLocalForwarding no\n");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  AgentFolder agent;
  std::ofstream(home / "connect.sh")
      << connectScript("", "agentToken=" + agent.token + " host=loop >\"$HOME/session.txt\"", true)
      << "echo \"$ORVANE_SOCKET\" >\"$HOME/socket.txt\"\n"
         "for i in $(seq 300); do \"$Q\" list >\"$HOME/list.json\"; grep -q pending \"$HOME/list.json\" || break; "
         "sleep 0.2; done\n";
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");

  json terminals;
  ASSERT_TRUE(waitFor(
      [&] {
        const json reply = json::parse(readFile(home / "list.json"), nullptr, false);
        if (!reply.is_object() || !reply.value("ok", false)) return false;
        terminals = json::parse(reply.value("data", std::string()), nullptr, false)["terminals"];
        return terminals.is_array() && terminals.size() == 1 &&
               terminals[0].value("agentChannel", "pending") != "pending";
      },
      60s))
      << readFile(home / "session.txt") << readFile(home / "list.json");
  EXPECT_EQ(terminals[0].value("agentChannel", ""), "unavailable") << terminals.dump();
  EXPECT_FALSE(fs::exists(agent.socket()));
  std::string socket = readFile(home / "socket.txt");
  ASSERT_TRUE(socket.ends_with('\n'));
  socket.pop_back();
  std::vector<std::string> sockets;
  for (const auto& entry : fs::directory_iterator(fs::path(socket).parent_path()))
    sockets.push_back(entry.path().filename());
  EXPECT_EQ(sockets, std::vector<std::string>{fs::path(socket).filename()}) << "a channel's socket stayed";
}

}  // namespace
}  // namespace orvane::testing
