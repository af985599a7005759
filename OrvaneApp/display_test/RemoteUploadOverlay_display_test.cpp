// The card that covers a terminal while files dropped on its remote shell
// go to the host, against a real sshd on loopback whose tar waits at a
// gate, so the upload is still running while the test looks at the card
// and cancels it from the card or its activity row, and a download whose
// connection drops half sent, and a forward's row when its connection
// drops; a failed card quoting an odd file name without its controls;
// and what a screen reader hears of a remote path's target and of a host
// without tar.
#include <random>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class RemoteUploadOverlayDisplay : public AutomationSettingsDisplay {
 protected:
  // An sshd whose sessions find the host's tar in home/hostbin: extracting
  // fails at once while home/refuse exists, otherwise it waits for
  // home/gate, then notes tar's exit status in home/extracted; packing
  // slow.bin sends 4 MB and waits for the gate, or for the home to go. Their
  // temporary folders are in home/hosttmp.
  std::unique_ptr<LoopbackSSHD> gatedHost() {
    fs::create_directories(home / "hostbin");
    fs::create_directories(home / "hosttmp");
    const fs::path tar = home / "hostbin" / "tar";
    std::ofstream(tar) << "#!/bin/sh\ncase \"$1\" in -x*)\n"
                       << "  [ -e '" << (home / "refuse").string() << "' ] && { echo 'the host is full' >&2; exit 1; }\n"
                       << "  for i in $(seq 1200); do [ -e '" << (home / "gate").string() << "' ] && break; sleep 0.1; done\n"
                       << "  /usr/bin/tar \"$@\"; status=$?\n"
                       << "  echo $status >'" << (home / "extracted").string() << "'; exit $status;;\n"
                       << "  -c*) case \"$*\" in *slow.bin) ;; *) exec /usr/bin/tar \"$@\";; esac\n"
                       << "  /usr/bin/tar \"$@\" | { head -c 4000000; while ! [ -e '" << (home / "gate").string()
                       << "' ] && [ -e '" << tar.string() << "' ]; do sleep 0.1; done; cat; };;\n"
                       << "esac\n"
                       << "exec /usr/bin/tar \"$@\"\n";
    fs::permissions(tar, fs::perms::owner_all);
    return std::make_unique<LoopbackSSHD>(
        home / "ssh", "",
        std::map<std::string, std::string>{{"PATH", (home / "hostbin").string() + ":/usr/bin:/bin"},
                                           {"TMPDIR", (home / "hosttmp").string()}});
  }

  // The terminal's window once its shell has logged in to the host and the
  // host's remote shell is at its prompt, `then` running beside it; 0 when
  // it never is.
  ::Window connected(App& app, const std::string& then = "") {
    fs::create_directories(home / "remote");
    fs::create_directories(home / "got");
    std::ofstream(home / "remote" / "ready.txt") << "ready\n";
    std::ofstream(home / "connect.sh") << connectScript("") << "(for i in $(seq 300); do\n"
                                       << "  \"$Q\" download id=. files=ready.txt destination=\"$HOME/got\" >/dev/null\n"
                                       << "  [ -e \"$HOME/got/ready.txt\" ] && break; sleep 0.2\ndone\n"
                                       << then << ") &\n"
                                       << remoteShell(home / "remote");
    const ::Window window = start(app);
    if (window == 0) return 0;
    x.type(". $HOME/connect.sh\n");
    return waitFor([&] { return fs::exists(home / "got" / "ready.txt"); }, 60s) ? window : 0;
  }

  bool treeHas(const App& app, const std::string& text) { return !treeLine(app, text).empty(); }
  // The first line of the accessibility tree that holds `text`.
  std::string treeLine(const App& app, const std::string& text) {
    std::istringstream tree(atspi("tree " + std::to_string(app.pid())));
    for (std::string line; std::getline(tree, line);)
      if (line.find(text) != std::string::npos) return line;
    return {};
  }

  // A file of random bytes in home/local, more than the pipes and the
  // connection's window hold.
  fs::path bigFile(const std::string& name) {
    fs::create_directories(home / "local");
    std::mt19937 random(7);
    std::string bytes(24 << 20, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(home / "local" / name, std::ios::binary) << bytes;
    return home / "local" / name;
  }

  // The application's terminal logged in to a gated host with a big file
  // dropped on it, the upload waiting at the gate. `skip` says why this
  // machine cannot have it; otherwise `problem` says what went wrong, or
  // is empty once the card shows.
  struct GatedDrop {
    std::unique_ptr<LoopbackSSHD> sshd;
    std::unique_ptr<OtherProgram> other;
    std::unique_ptr<MasterExit> masterExit;
    std::unique_ptr<App> app;
    ::Window window = 0;
    fs::path file;
    std::string skip, problem;
  };
  void dropOnGatedHost(GatedDrop& drop, const std::string& name) {
    drop.sshd = gatedHost();
    if (!drop.sshd->problem.empty()) return void(drop.skip = drop.sshd->problem);
    if (!fs::exists("/usr/bin/bsdtar")) return void(drop.skip = "libarchive-tools is not installed (scripts/setup installs it)");
    drop.other = std::make_unique<OtherProgram>();
    if (!drop.other->ready()) return void(drop.skip = "no GTK display");
    drop.file = bigFile(name);
    drop.masterExit = std::make_unique<MasterExit>(home);
    drop.app = std::make_unique<App>(home, environment());
    drop.window = connected(*drop.app);
    if (drop.window == 0) return void(drop.problem = "no remote shell: " + readFile(home / "ssh" / "sshd.log"));
    if (!drop.other->dragFiles(x, {drop.file}, drop.window, 400, 300)) return void(drop.problem = "the drag never ended");
    if (!drop.other->pumpUntil([&] { return treeHas(*drop.app, "panel\tUploading " + name + " to "); }))
      drop.problem = "no card: " + atspi("tree " + std::to_string(drop.app->pid()));
  }

  // Files named `name` anywhere in the host's temporary folders.
  size_t onHost(const std::string& name) {
    size_t found = 0;
    std::error_code ignored;
    for (auto entry = fs::recursive_directory_iterator(home / "hosttmp", ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
      if (entry->path().filename() == name) ++found;
    }
    return found;
  }
};

// The card names the file and offers Cancel while the host has not taken
// the bytes; Escape cancels it: the card goes, the file never lands on the
// host, and keys reach the remote shell again. A screen reader hears the
// card as one element named by its title.
TEST_F(RemoteUploadOverlayDisplay, EscapeCancelsADroppedUploadWhileItsCardShows) {
  const auto sshd = gatedHost();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  const fs::path file = bigFile("gated.bin");
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  ASSERT_TRUE(other.dragFiles(x, {file}, window, 400, 300)) << "the drag never ended";
  ASSERT_TRUE(other.pumpUntil([&] { return treeHas(app, "panel\tUploading gated.bin to ") && treeHas(app, "push button\tCancel\t"); }))
      << atspi("tree " + std::to_string(app.pid()));
  // What the host has taken so far, of the file's size.
  std::string detail;
  EXPECT_TRUE(waitFor([&] { return !(detail = treeLine(app, " of 25.2 MB (")).empty(); }))
      << atspi("tree " + std::to_string(app.pid()));
  EXPECT_NE(detail.find("%)"), std::string::npos) << detail;

  x.focus(window);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, "\tUploading gated.bin"); })) << "the card stayed";
  std::ofstream(home / "gate") << "";
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "extracted"); }, 30s)) << "the host's tar never ran";
  EXPECT_NE(readFile(home / "extracted"), "0\n") << "the host took the whole upload";
  // The host's script removes what tar had begun once tar has failed.
  EXPECT_TRUE(waitFor([&] { return onHost("gated.bin") == 0; }, 20s)) << "part of the file stayed on the host";

  // The shell's prompt takes keys again.
  x.type("touch " + (home / "typed").string() + "\n");
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "typed"); }, 20s));
}

// While the card shows, Shift-Escape and typed keys do nothing and reach
// no shell; Control-C cancels the upload as Escape does.
TEST_F(RemoteUploadOverlayDisplay, ControlCCancelsADroppedUploadWhileOtherKeysGoNowhere) {
  GatedDrop drop;
  dropOnGatedHost(drop, "keyed.bin");
  if (!drop.skip.empty()) GTEST_SKIP() << drop.skip;
  ASSERT_EQ(drop.problem, "");
  App& app = *drop.app;
  x.focus(drop.window);
  x.key(XK_Escape, true);
  x.type("touch " + (home / "leaked").string() + "\n");
  x.chord({XK_Control_L}, XK_c);
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, "\tUploading keyed.bin"); })) << "the card stayed";
  x.type("touch " + (home / "typed").string() + "\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "typed"); }, 20s)) << "the prompt takes no keys";
  EXPECT_FALSE(fs::exists(home / "leaked")) << "keys typed over the card reached the shell";
  std::ofstream(home / "gate") << "";
  EXPECT_TRUE(waitFor([&] { return onHost("keyed.bin") == 0; }, 20s)) << "part of the file stayed on the host";
}

// The upload's row in the activity list cancels it too; then the card
// stays, saying the upload was cancelled, until it is dismissed.
TEST_F(RemoteUploadOverlayDisplay, TheRowsCancelStopsADroppedUploadAndTheCardSaysSo) {
  GatedDrop drop;
  dropOnGatedHost(drop, "rowed.bin");
  if (!drop.skip.empty()) GTEST_SKIP() << drop.skip;
  ASSERT_EQ(drop.problem, "");
  App& app = *drop.app;
  const ::Window window = drop.window;
  x.focus(window);
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  std::string cancel;
  ASSERT_TRUE(waitFor([&] {
    cancel = treeLine(app, "push button\tCancel ");
    return !cancel.empty();
  })) << atspi("tree " + std::to_string(app.pid()));
  const size_t start = cancel.find("push button\t") + 12, end = cancel.find('\t', start);
  ASSERT_TRUE(press(app, cancel.substr(start, end - start))) << cancel;
  EXPECT_TRUE(waitFor([&] { return treeHas(app, "panel\tUpload failed: Upload cancelled."); }, 30s))
      << atspi("tree " + std::to_string(app.pid()));
  std::ofstream(home / "gate") << "";
  EXPECT_TRUE(waitFor([&] { return onHost("rowed.bin") == 0; }, 20s)) << "part of the file stayed on the host";
}

// A window closed while its terminal's dropped upload waits on the host
// stops the upload with it, though the connection lives on: the host
// never gets the file.
TEST_F(RemoteUploadOverlayDisplay, ClosingTheTerminalStopsItsDroppedUpload) {
  GatedDrop drop;
  dropOnGatedHost(drop, "closed.bin");
  if (!drop.skip.empty()) GTEST_SKIP() << drop.skip;
  ASSERT_EQ(drop.problem, "");
  App& app = *drop.app;
  const ::Window window = drop.window;

  // The application goes on in a window of its own.
  x.focus(window);
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  x.closeWindow(window);
  // The remote shell still runs there: Return lets it go.
  const std::optional<::Window> question = windowBesides(app.pid(), {window, second}, 20s);
  ASSERT_TRUE(question && x.settle(*question)) << "closing asked nothing";
  x.focus(*question);
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{second}; }, 20s))
      << "the window stayed";

  std::ofstream(home / "gate") << "";
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "extracted"); }, 30s)) << "the host's tar never ran";
  EXPECT_NE(readFile(home / "extracted"), "0\n") << "the host took the whole upload";
  EXPECT_TRUE(waitFor([&] { return onHost("closed.bin") == 0; }, 20s)) << "the file stayed on the host";
}

// A connection that drops while a dropped upload waits on the host ends
// the upload, and the card says so until it is dismissed; the host keeps
// nothing of it.
TEST_F(RemoteUploadOverlayDisplay, ADroppedConnectionEndsTheUploadAndTheCardSaysSo) {
  GatedDrop drop;
  dropOnGatedHost(drop, "dropped.bin");
  if (!drop.skip.empty()) GTEST_SKIP() << drop.skip;
  ASSERT_EQ(drop.problem, "");
  App& app = *drop.app;
  const ::Window window = drop.window;
  ASSERT_TRUE(run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "exit", "loop"}));
  EXPECT_TRUE(waitFor([&] { return treeHas(app, "panel\tUpload failed: The SSH connection has ended.\t"); }, 30s))
      << atspi("tree " + std::to_string(app.pid()));
  x.focus(window);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, "\tUpload failed"); })) << "the card stayed";
  std::ofstream(home / "gate") << "";
  EXPECT_TRUE(waitFor([&] { return onHost("dropped.bin") == 0; }, 20s)) << "part of the file stayed on the host";
}

// A connection that drops while a download is half sent ends it with the
// reason, and nothing half-written is left in the destination.
TEST_F(RemoteUploadOverlayDisplay, ADroppedConnectionEndsADownloadAndLeavesNoPartOfIt) {
  const auto sshd = gatedHost();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  fs::create_directories(home / "remote");
  fs::copy_file(bigFile("slow.bin"), home / "remote" / "slow.bin");
  MasterExit masterExit{home};
  App app(home, environment());
  ASSERT_NE(connected(app, "\"$Q\" download id=. files=slow.bin destination=\"$HOME/got\" >\"$HOME/slow.json\"\n"), 0u)
      << readFile(home / "ssh" / "sshd.log");
  // The first bytes are saved in the copy's staging folder.
  const auto partial = [&] {
    std::error_code ignored;
    for (auto entry = fs::recursive_directory_iterator(home / "got", ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
      if (entry->path().filename() == "slow.bin" && fs::file_size(entry->path(), ignored) > 0) return true;
    }
    return false;
  };
  ASSERT_TRUE(waitFor(partial, 60s)) << "no part of the download arrived";
  ASSERT_TRUE(run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "exit", "loop"}));
  ASSERT_TRUE(waitFor([&] { return json::parse(readFile(home / "slow.json"), nullptr, false).is_object(); }, 60s))
      << readFile(home / "slow.json");
  const json reply = json::parse(readFile(home / "slow.json"));
  EXPECT_FALSE(reply.value("ok", true)) << reply.dump();
  EXPECT_EQ(reply.value("message", std::string()), "The SSH connection has ended.") << reply.dump();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(home / "got")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"ready.txt"});
  std::ofstream(home / "gate") << "";
}

// A forward's row in Activity goes when the connection that carried it
// drops: nothing is left claiming a port that no longer leads anywhere.
TEST_F(RemoteUploadOverlayDisplay, AForwardsRowGoesWhenTheConnectionDrops) {
  const auto sshd = gatedHost();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window =
      connected(app, "\"$Q\" forward id=. target=47123 >\"$HOME/forward.json\"\n");
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "forward.json").find("\"ok\":true") != std::string::npos; }, 30s))
      << readFile(home / "forward.json");
  x.focus(window);
  x.chord({XK_Control_L, XK_Alt_L}, XK_l);
  ASSERT_TRUE(waitFor([&] { return treeHas(app, ":47123"); }, 30s)) << atspi("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "exit", "loop"}));
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, ":47123"); }, 30s)) << atspi("tree " + std::to_string(app.pid()));
}

// A host server's address printed by a command that has ended, Ctrl-
// clicked, is blocked with how to reach it; once the port is forwarded
// from the command line, the same click opens it through the forward.
TEST_F(RemoteUploadOverlayDisplay, ABackgroundServersAddressOpensOnlyOnceItsPortIsForwarded) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  GreetingService service;
  ASSERT_TRUE(service.listening());
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/http");
  const std::string port = std::to_string(service.port);
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(
      app, "while ! [ -e \"$HOME/forward-now\" ]; do sleep 0.1; done\n"
           "\"$Q\" forward id=. target=" + port + " >\"$HOME/forward.tmp\"; mv \"$HOME/forward.tmp\" \"$HOME/forward.json\"\n");
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  ASSERT_TRUE(pointAtPrinted(x, window, "http://localhost:" + port + "/")) << "the address never showed";
  ctrlClickHere(x);
  ASSERT_TRUE(waitFor([&] {
    return treeHas(app, "dialog\tOrvane Blocked This Link") &&
           treeHas(app, "label\tStart the server in the foreground, or use orvane forward for a background service.");
  }, 30s)) << atspi("tree " + std::to_string(app.pid()));
  ASSERT_TRUE(press(app, "OK"));
  ASSERT_TRUE(waitFor([&] { return !treeHas(app, "dialog\tOrvane Blocked This Link"); })) << "the alert stayed";
  EXPECT_FALSE(fs::exists(opened)) << readFile(opened);

  std::ofstream(home / "forward-now") << "";
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "forward.json"); }, 30s));
  const json reply = json::parse(readFile(home / "forward.json"), nullptr, false);
  const json data = json::parse(reply.value("data", std::string()), nullptr, false);
  ASSERT_TRUE(data.is_object()) << reply.dump();
  const int localPort = data.value("localPort", 0);
  ASSERT_GT(localPort, 0) << data.dump();
  x.focus(window);
  ASSERT_TRUE(pointAtPrinted(x, window, "http://localhost:" + port + "/")) << "the address never showed";
  ctrlClickHere(x);
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 30s)) << "no browser was started";
  EXPECT_EQ(readFile(opened), "http://localhost:" + std::to_string(localPort) + "/\n");
}

// A forward asked of a connection that no longer answers is refused once
// its ssh gives up, rather than left waiting.
TEST_F(RemoteUploadOverlayDisplay, AForwardThroughAConnectionThatStoppedAnsweringIsRefused) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(
      app, "while ! [ -e \"$HOME/stopped\" ]; do sleep 0.1; done\n"
           "\"$Q\" forward id=. target=47124 >\"$HOME/forward.tmp\"; mv \"$HOME/forward.tmp\" \"$HOME/forward.json\"\n");
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");
  const pid_t master = sshClient(home, "-fNM");
  ASSERT_GT(master, 0) << "no master";
  ASSERT_EQ(kill(master, SIGSTOP), 0);
  struct Resume {
    pid_t pid;
    ~Resume() { kill(pid, SIGCONT); }
  } resume{master};
  std::ofstream(home / "stopped") << "";

  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "forward.json"); }, 60s)) << "the forward never answered";
  const json reply = json::parse(readFile(home / "forward.json"), nullptr, false);
  EXPECT_FALSE(reply.value("ok", true)) << reply.dump();
  EXPECT_TRUE(reply.value("message", "").starts_with("The forward was refused")) << reply.dump();
}

// While the remote shell runs a program, the upload verb and a drop are
// both refused with what to do: go back to the prompt.
TEST_F(RemoteUploadOverlayDisplay, AnUploadWhileTheRemoteShellRunsAProgramAsksForThePrompt) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  fs::create_directories(home / "local");
  std::ofstream(home / "local" / "later.txt") << "later\n";
  fs::create_directories(home / "remote");
  fs::create_directories(home / "got");
  std::ofstream(home / "remote" / "ready.txt") << "ready\n";
  // Beside the remote shell, once it is at its prompt and then told it is
  // busy, the upload verb is asked until it refuses for the busy shell.
  std::ofstream(home / "connect.sh")
      << connectScript("") << "(for i in $(seq 300); do\n"
      << "  \"$Q\" download id=. files=ready.txt destination=\"$HOME/got\" >/dev/null\n"
      << "  [ -e \"$HOME/got/ready.txt\" ] && break; sleep 0.2\ndone\n"
      << "while [ ! -e \"$HOME/busy\" ]; do sleep 0.1; done\n"
      << "for i in $(seq 150); do\n"
      << "  \"$Q\" upload id=. files=\"$HOME/local/later.txt\" destination=nowhere >\"$HOME/busy.tmp\" 2>&1\n"
      << "  mv \"$HOME/busy.tmp\" \"$HOME/busy.json\"; grep -q 'Return to the remote' \"$HOME/busy.json\" && break; sleep 0.2\n"
      << "done) &\n"
      << remoteShell(home / "remote");
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "got" / "ready.txt"); }, 60s)) << readFile(home / "ssh" / "sshd.log");

  x.type("sleep 600\n");
  std::ofstream(home / "busy") << "";
  const std::string refusal = "Return to the remote shell prompt, then try the upload again.";
  EXPECT_TRUE(waitFor([&] { return readFile(home / "busy.json").find(refusal) != std::string::npos; }, 60s))
      << readFile(home / "busy.json");

  ASSERT_TRUE(other.dragFiles(x, {home / "local" / "later.txt"}, window, 400, 300)) << "the drag never ended";
  EXPECT_TRUE(other.pumpUntil([&] { return treeHas(app, "panel\tUpload failed: " + refusal); }))
      << atspi("tree " + std::to_string(app.pid()));
}

// When the host refuses the upload the card says so, to a screen reader
// too, and a click anywhere on it dismisses it.
TEST_F(RemoteUploadOverlayDisplay, AFailedUploadsCardTellsWhyAndAClickDismissesIt) {
  const auto sshd = gatedHost();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  const fs::path file = bigFile("refused.bin");
  std::ofstream(home / "refuse") << "";
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  ASSERT_TRUE(other.dragFiles(x, {file}, window, 400, 300)) << "the drag never ended";
  std::string card;
  ASSERT_TRUE(other.pumpUntil([&] {
    card = treeLine(app, "panel\tUpload failed: ");
    return !card.empty() && treeHas(app, "push button\tDismiss\t");
  })) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_NE(card.find("the host is full"), std::string::npos) << card;
  EXPECT_TRUE(treeHas(app, "label\tUpload failed\t"));
  EXPECT_FALSE(treeHas(app, "push button\tCancel\t"));

  // The name as the tree gives it: the text between the role's tab and the next.
  const size_t start = card.find("panel\t") + 6, end = card.find('\t', start);
  const auto box = extents(app, "panel", card.substr(start, end - start));
  ASSERT_TRUE(box) << card;
  x.click(window, box->x + 10, box->y + 10);
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, "\tUpload failed"); })) << "the card stayed";
  EXPECT_EQ(onHost("refused.bin"), 0u);
}

// A drop of more items than one upload takes is refused as a whole: the
// card says how many fit, and none of the files reaches the host.
TEST_F(RemoteUploadOverlayDisplay, ADropOfTooManyItemsSaysHowManyFitAndSendsNone) {
  const auto sshd = gatedHost();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  fs::create_directories(home / "local");
  std::vector<fs::path> files;
  for (int i = 0; i < 257; ++i) {
    files.push_back(home / "local" / ("many-" + std::to_string(i) + ".txt"));
    std::ofstream(files.back()) << i << "\n";
  }
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  ASSERT_TRUE(other.dragFiles(x, files, window, 400, 300)) << "the drag never ended";
  ASSERT_TRUE(other.pumpUntil([&] {
    return treeHas(app, "panel\tUpload failed: Drop at most 256 items at once.") && treeHas(app, "push button\tDismiss\t");
  })) << atspi("tree " + std::to_string(app.pid()));
  x.focus(window);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, "\tUpload failed"); })) << "the card stayed";
  // The shell's prompt takes keys again, and got no paths.
  x.type("echo typed-$((6 * 7)) >" + (home / "typed").string() + "\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "typed"); }, 20s));
  EXPECT_EQ(readFile(home / "typed"), "typed-42\n");
  for (const int i : {0, 256}) EXPECT_EQ(onHost("many-" + std::to_string(i) + ".txt"), 0u);
}

// A dropped file named with a newline, an escape and a direction override
// cannot go to the host; the card that says so quotes its path on one line
// and without the escape or the override.
TEST_F(RemoteUploadOverlayDisplay, AFailedUploadsCardQuotesAnOddNameWithoutItsControls) {
  const auto sshd = gatedHost();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  fs::create_directories(home / "local");
  const fs::path file = home / "local" / "odd\nname\x1b[31m\u202e.bin";
  std::ofstream(file) << "odd\n";
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  ASSERT_TRUE(other.dragFiles(x, {file}, window, 400, 300)) << "the drag never ended";
  const std::string quoted = (home / "local" / "oddname[31m.bin").string() + " cannot be uploaded.";
  ASSERT_TRUE(other.pumpUntil([&] { return treeHas(app, "label\t" + quoted + "\t"); }))
      << atspi("tree " + std::to_string(app.pid()));
  const std::string tree = atspi("tree " + std::to_string(app.pid()));
  EXPECT_EQ(tree.find('\x1b'), std::string::npos) << tree;
  EXPECT_EQ(tree.find("\u202e"), std::string::npos) << tree;
  EXPECT_EQ(onHost("odd\nname\x1b[31m\u202e.bin"), 0u);
}

// A host whose sessions find every program but tar: a download of a
// remote file, by the verb or by a Ctrl-click on its path, fails with the
// host's own reason.
TEST_F(RemoteUploadOverlayDisplay, AHostWithoutTarRefusesADownloadWithItsReason) {
  const fs::path bin = home / "tarless";
  fs::create_directories(bin);
  for (const char* folder : {"/usr/bin", "/bin"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const fs::path name = entry.path().filename();
      std::error_code exists;
      if (name != "tar" && !fs::exists(fs::symlink_status(bin / name, exists)))
        fs::create_symlink(entry.path(), bin / name);
    }
  }
  LoopbackSSHD sshd(home / "ssh", "", {{"PATH", bin.string()}});
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  fs::create_directories(home / "remote");
  fs::create_directories(home / "got");
  std::ofstream(home / "remote" / "notes.txt") << "remote notes\n";
  // Once the remote shell is at its prompt the verb gets as far as tar.
  std::ofstream(home / "connect.sh") << connectScript("") << "(for i in $(seq 300); do\n"
                                     << "  \"$Q\" download id=. files=notes.txt destination=\"$HOME/got\" >\"$HOME/download.json\"\n"
                                     << "  grep -q 'could not send' \"$HOME/download.json\" && break; sleep 0.2\ndone) &\n"
                                     << remoteShell(home / "remote");
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "download.json").find("could not send") != std::string::npos; }, 60s))
      << readFile(home / "download.json");
  const std::string reply = readFile(home / "download.json");
  EXPECT_NE(reply.find("The remote host could not send the file: "), std::string::npos) << reply;
  EXPECT_NE(reply.find("tar"), std::string::npos) << "the reason does not name tar: " << reply;
  EXPECT_FALSE(fs::exists(home / "got" / "notes.txt"));

  ASSERT_TRUE(pointAtPrinted(x, window, "\"$PWD/notes.txt\"")) << "the path never showed";
  ctrlClickHere(x);
  std::string said;
  EXPECT_TRUE(waitFor([&] { return !(said = treeLine(app, "The remote host could not send the file: ")).empty(); }, 60s))
      << atspi("tree " + std::to_string(app.pid()));
  EXPECT_NE(said.find("notes.txt"), std::string::npos) << said;
}

// The pointer on a relative path that the remote shell printed names the
// host and where the path leads there, the shell's folder before it and
// linked folders followed.
TEST_F(RemoteUploadOverlayDisplay, APrintedRemotePathsTargetNamesTheHostAndWhereItLeads) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  MasterExit masterExit{home};
  App app(home, environment());
  fs::create_directories(home / "remote" / "sub");
  std::ofstream(home / "remote" / "sub" / "real.txt") << "real\n";
  fs::create_directory_symlink("sub", home / "remote" / "lnk");
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  ASSERT_TRUE(pointAtPrinted(x, window, "lnk/real.txt")) << "the path never showed";
  holdKey(x, XK_Control_L, true);
  std::string said;
  const std::string resolved = ":" + (fs::canonical(home / "remote") / "sub" / "real.txt").string();
  EXPECT_TRUE(waitFor([&] { return (said = treeLine(app, "Link target")).ends_with(resolved); }, 30s))
      << said;
  holdKey(x, XK_Control_L, false);
}

// A printed path that the host cannot find, Ctrl-clicked, is blocked with
// the host's reason and the place it names there; nothing opens.
TEST_F(RemoteUploadOverlayDisplay, ARemotePathTheHostCannotFindIsBlockedWithItsReason) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  const fs::path opened = installNotingApplication(home, "text/plain");
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  const std::string gone = (home / "remote" / "gone.txt").string();
  ASSERT_TRUE(pointAtPrinted(x, window, "'" + gone + "'")) << "the path never showed";
  ctrlClickHere(x);
  std::string said;
  ASSERT_TRUE(waitFor([&] {
    said = treeLine(app, "label\tNo such file or folder.  ");
    return treeHas(app, "dialog\tOrvane Blocked This Link") && !said.empty();
  }, 30s)) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_NE(said.find(":" + gone + "\t"), std::string::npos) << said;
  ASSERT_TRUE(press(app, "OK"));
  EXPECT_TRUE(waitFor([&] { return !treeHas(app, "dialog\tOrvane Blocked This Link"); })) << "the alert stayed";
  EXPECT_FALSE(fs::exists(opened));
}

// A file link the remote shell prints, without a host or with the host's
// own name, Ctrl-clicked, opens a copy of the host's file here; one that
// names another host, or carries a query, beeps and opens nothing. After
// the remote shell, the path is this computer's again; the copies go when
// the connection ends.
TEST_F(RemoteUploadOverlayDisplay, AFileLinkInTheRemoteShellOpensTheHostsFileUnlessItLeadsElsewhere) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  const fs::path opened = installNotingApplication(home, "text/plain");
  fs::create_directories(home / "remote");
  const fs::path notes = home / "remote" / "notes.txt";
  std::ofstream(notes) << "the host's notes\n";
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  Bells bells;
  const struct {
    const char* what;
    std::string link;  // shell words
    bool opens;
  } cases[] = {
      {"no host", "\"file://" + notes.string() + "\"", true},
      {"the host's name", "\"file://$HOSTNAME" + notes.string() + "\"", true},
      {"another host", "\"file://elsewhere.example" + notes.string() + "\"", false},
      {"a query", "\"file://" + notes.string() + "?line=2\"", false},
  };
  std::vector<std::string> copies;
  for (const auto& c : cases) {
    fs::remove(opened);
    const int rung = bells.count();
    const std::string printed = "\"$(set -- " + c.link +
                                "; printf '\\e]8;;%s\\e\\\\%s\\e]8;;\\e\\\\' \"$1\" \"$1\")\"";
    ASSERT_TRUE(pointAtPrinted(x, window, printed)) << c.what << ": the link never showed";
    ctrlClickHere(x);
    if (c.opens) {
      ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 60s)) << c.what << ": nothing opened";
      std::string local = readFile(opened);
      if (local.ends_with("\n")) local.pop_back();
      EXPECT_NE(local, notes.string()) << c.what << ": the host's file was taken as this computer's";
      EXPECT_EQ(readFile(local), "the host's notes\n") << c.what << ": " << local;
      copies.push_back(local);
    } else {
      EXPECT_TRUE(waitFor([&] { return bells.count() > rung; }, 20s)) << c.what << ": no beep";
      EXPECT_FALSE(fs::exists(opened)) << c.what << " opened " << readFile(opened);
    }
  }

  // Once the remote shell exits, what the terminal prints is this
  // computer's again, though the connection lives on: the path opens the
  // local file itself, not a copy from the host.
  ASSERT_NE(sshClient(home, "-t"), 0);
  x.type("exit\n");
  ASSERT_TRUE(waitFor([&] { return sshClient(home, "-t") == 0; }, 30s)) << "the login never ended";
  ASSERT_TRUE(run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "check", "loop"}))
      << "the connection ended with the shell";
  fs::remove(opened);
  ASSERT_TRUE(pointAtPrinted(x, window, "'" + notes.string() + "'")) << "the path never showed";
  ctrlClickHere(x);
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 30s)) << "nothing opened";
  EXPECT_EQ(readFile(opened), notes.string() + "\n");

  // The copies last only while the connection does.
  ASSERT_TRUE(run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "exit", "loop"}));
  for (const std::string& copy : copies)
    EXPECT_TRUE(waitFor([&] { return !fs::exists(copy); }, 20s)) << copy << " outlived the connection";
}

// The pointer on the address of a server that a command on the host runs
// says a Ctrl-click forwards it, and once forwarded names the local port.
TEST_F(RemoteUploadOverlayDisplay, AServersAddressTargetSaysHowToOpenItThenWhereItIsForwarded) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed (scripts/setup installs it)";
  GreetingService service;
  ASSERT_TRUE(service.listening());
  installNotingApplication(home, "x-scheme-handler/http");
  MasterExit masterExit{home};
  App app(home, environment());
  const ::Window window = connected(app);
  ASSERT_NE(window, 0u) << readFile(home / "ssh" / "sshd.log");

  const std::string port = std::to_string(service.port);
  x.type("printf '\\e[H\\e[2J\\e[8;1H%s\\n' http://localhost:" + port + "/; sleep 600\n");
  const auto line = settledTopText(x, window);
  ASSERT_TRUE(line) << "the address never showed";
  const auto target = [&] {
    const std::string said = treeLine(app, "Link target");
    const size_t at = said.find("Link target\t");
    return at == std::string::npos ? std::string() : said.substr(at + 12);
  };
  moveTo(x, line->first + 2, line->second + 3);
  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return target().ends_with(":" + port + " · Ctrl-click to forward and open"); }, 30s))
      << target();
  XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
  XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
  holdKey(x, XK_Control_L, false);
  // The label follows the pointer's next visit.
  moveTo(x, line->first + 2, line->second + 200);
  EXPECT_TRUE(waitFor([&] { return treeLine(app, "Link target").empty(); }, 20s)) << target();
  moveTo(x, line->first + 2, line->second + 3);
  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return target().find(":" + port + " → localhost:") != std::string::npos; }, 30s))
      << target();
  holdKey(x, XK_Control_L, false);
}

}  // namespace
}  // namespace orvane::testing
