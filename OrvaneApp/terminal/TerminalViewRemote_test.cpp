// A real terminal view's remote side, against the loopback sshd: a control
// master registered as its session, its shell's context report, files
// dropped on its pane and paths its remote shell printed.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "OrvaneApp/base/PreviewAddress.h"
#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/SSHSession.h"
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"
#include "OrvaneApp/terminal/TerminalRemote.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/SidebarLabel.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::CallRecorder;
using testing::waitFor;

const std::string kRemoteShell = "orvane1-r-0123456789abcdef0123456789abcdef";

platform::Pasteboard files(const std::vector<fs::path>& paths) {
  std::vector<platform::PasteboardItem> items;
  for (const fs::path& path : paths) {
    platform::PasteboardItem item;
    item.setData(platform::kPasteboardTypeFileURL, "file://" + path.string());
    items.push_back(std::move(item));
  }
  platform::Pasteboard board;
  board.writeObjects(std::move(items));
  return board;
}

// A desktop that records what links do.
struct LinkDesktop : TerminalLinkDesktop {
  std::vector<std::string> events;
  bool open(const std::string& url) override {
    events.push_back("open " + url);
    return true;
  }
  std::optional<std::string> applicationFor(const std::string&) override { return "Viewer"; }
  void showInFileManager(const std::string& url) override { events.push_back("show " + url); }
  void quickLook(const std::string& url) override { events.push_back("quicklook " + url); }
  void beep() override { events.push_back("beep"); }
  size_t alert(const std::string& message, const std::string&, const std::vector<std::string>&, bool,
               platform::Window*) override {
    events.push_back("alert " + message);
    return 0;
  }
  bool isFolder(const std::string&) override { return false; }
};

struct LinkEnvironment : testing::TestEnvironment {
  mutable LinkDesktop desktop;
  TerminalLinkDesktop* linkDesktop() const override { return &desktop; }
};

struct RemoteTerminal : ::testing::Test {
  std::shared_ptr<LinkEnvironment> environment = std::make_shared<LinkEnvironment>();
  testing::ViewFixture f{"sleep 600", [this](TerminalView::Options& options) { options.environment = environment; }};
  testing::TempDir dir;
  std::shared_ptr<CanvasPanelView> panel;
  std::optional<testing::SSHTestMaster> master;

  void SetUp() override {
    auto& server = testing::SSHTestServer::shared();
    if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "libarchive-tools is not installed";
    std::string problem;
    master = testing::SSHTestMaster::start(server, problem);
    if (!master) GTEST_SKIP() << problem;
    panel = std::make_shared<CanvasPanelView>(f.view, platform::makeRect(0, 0, 400, 300));
    f.window->contentView()->addSubview(panel);
    f.view->setSSHSession(master->process->pid(), master->socket, false, "/usr/bin/ssh");
    fs::create_directories(dir.path / "drop");
  }
  // What the remote shell integration reports of the session's shell.
  void report(const std::string& metadata) {
    const std::string json = R"({"event":"context","contextAction":"start","id":")" + kRemoteShell +
                             R"(","contextMetadata":")" + metadata + R"("})";
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_PROGRAM_STATUS;
    action.action.program_status = json.c_str();
    f.view->handle(action);
  }
  TerminalUploadOverlay* card() const { return panel->uploadOverlay(); }
};

TEST_F(RemoteTerminal, AFileDroppedAtTheRemotePromptLandsOnTheHostAndTypesItsPath) {
  report("type=shell;hostname=loop;orvanedrop=" + (dir.path / "drop").string() + ";cwd=" + dir.path.string());
  std::ofstream(dir.path / "it's here.txt") << "payload";
  CallRecorder calls;
  ASSERT_TRUE(f.view->performDrop(files({dir.path / "it's here.txt"}), true, 0));
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->title(), "Uploading it's here.txt to loop");
  ASSERT_TRUE(waitFor([&] { return card() == nullptr; }));

  fs::path landed;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path / "drop"))
    if (entry.path().filename() == "it's here.txt") landed = entry.path();
  ASSERT_FALSE(landed.empty());
  EXPECT_EQ(testing::readFile(landed), "payload");
  const auto pasted = calls.named("paste");
  ASSERT_EQ(pasted.size(), 1u);
  const std::string quoted = landed.string();
  EXPECT_EQ(pasted[0].text, "'" + quoted.substr(0, quoted.find('\'')) + "'\\''" +
                                quoted.substr(quoted.find('\'') + 1) + "' ");
  const auto& rows = f.view->activity().transferRecords();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].state, ProgramStatus::State::done);
  EXPECT_EQ(rows[0].title, "Upload it's here.txt to loop");
}

TEST_F(RemoteTerminal, ADropAwayFromTheRemotePromptShowsWhyUntilDismissed) {
  // The remote shell named no drop folder: it is not the session's own.
  report("type=shell;hostname=loop;cwd=" + dir.path.string());
  std::ofstream(dir.path / "a.txt") << "a";
  CallRecorder calls;
  ASSERT_TRUE(f.view->performDrop(files({dir.path / "a.txt"}), true, 0));
  ASSERT_NE(card(), nullptr);
  EXPECT_TRUE(card()->failed());
  EXPECT_EQ(card()->detailText(), "Return to the remote shell prompt, then try the upload again.");
  card()->buttonPressed();
  EXPECT_EQ(card(), nullptr);
  EXPECT_TRUE(calls.named("paste").empty());
  // Alt keeps the ordinary drop: the local path is typed.
  ASSERT_TRUE(f.view->performDrop(files({dir.path / "a.txt"}), true, platform::kModifierOption));
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(calls.named("paste").size(), 1u);
}

// The pane's chrome follows the session's agent channel as it goes live,
// and a terminal that shuts down lets go of its session.
TEST_F(RemoteTerminal, ALiveAgentChannelMarksThePaneUntilTheSessionGoes) {
  const auto session = f.view->sshSession();
  session->setAgentChannel("pending");
  EXPECT_EQ(panel->layer().borderWidth, 0);
  session->setAgentChannel("live");
  EXPECT_EQ(panel->layer().borderWidth, CanvasPanelView::kAgentBorderWidth);
  f.view->setSSHSession(master->process->pid(), master->socket, false, "/usr/bin/ssh");
  EXPECT_EQ(panel->layer().borderWidth, 0) << "a new session has no channel yet";
  f.view->sshSession()->setAgentChannel("live");
  f.view->shutdown();
  EXPECT_EQ(f.view->sshSession(), nullptr) << "a closed terminal keeps no session";
  EXPECT_EQ(panel->layer().borderWidth, 0);
}

// A path the remote shell printed opens from a download of the host's file
// into the download store; one the host lacks is blocked with its reason.
TEST_F(RemoteTerminal, APrintedPathOpensTheHostsFileFromTheDownloadStore) {
  f.settings->remoteDownloadStore = std::make_shared<RemoteDownloadStore>(dir.path / "Downloads", nullptr);
  report("type=shell;hostname=loop;orvanedrop=" + (dir.path / "drop").string() + ";cwd=" + dir.path.string());
  std::ofstream(dir.path / "notes.txt") << "remote notes";

  f.view->openLink("notes.txt", false, false);
  ASSERT_TRUE(waitFor([&] { return !environment->desktop.events.empty(); }));
  const std::string opened = environment->desktop.events[0];
  ASSERT_TRUE(opened.starts_with("open file://" + (dir.path / "Downloads").string())) << opened;
  const auto local = PreviewAddress::filePath(opened.substr(std::string_view("open ").size()));
  ASSERT_TRUE(local) << opened;
  EXPECT_EQ(testing::readFile(*local), "remote notes");

  f.view->openLink("missing.txt", false, false);
  ASSERT_TRUE(waitFor([&] { return environment->desktop.events.size() == 2; }));
  EXPECT_EQ(environment->desktop.events[1], "alert Orvane Blocked This Link");
  f.settings->remoteDownloadStore->removeAll();
}

// Beside the pointer a printed path shows on its host at once, then as the
// host resolved it, while it is still the hovered link.
TEST_F(RemoteTerminal, AHoveredPrintedPathShowsItsHostAndThenItsResolvedPath) {
  report("type=shell;hostname=loop;orvanedrop=" + (dir.path / "drop").string() + ";cwd=" + dir.path.string());
  fs::create_directories(dir.path / "real");
  std::ofstream(dir.path / "real" / "notes.txt") << "n";
  fs::create_directory_symlink(dir.path / "real", dir.path / "link");
  const auto shown = [&] { return panel->linkPreview() ? panel->linkPreview()->text() : std::string(); };

  f.view->showLinkTarget("link/notes.txt");
  EXPECT_EQ(shown(), " loop:" + (dir.path / "link" / "notes.txt").string() + " ");
  const std::string resolved = " loop:" + fs::canonical(dir.path / "real" / "notes.txt").string() + " ";
  EXPECT_TRUE(waitFor([&] { return shown() == resolved; })) << shown();
  f.view->showLinkTarget(std::nullopt);
  EXPECT_EQ(panel->linkPreview(), nullptr);
}

// A shell the settings chose counts as an idle shell for copies, though its
// name is none of the shells known by name.
TEST(TerminalViewCopy, TheChosenStartupShellAloneInItsGroupIsAnIdleShell) {
  testing::ViewFixture f{"sleep 600"};
  testing::TempDir dir;
  const fs::path shell = dir.path / "orvsh";
  fs::copy_file("/bin/sleep", shell);
  fs::permissions(shell, fs::perms::owner_all);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const std::string path = shell.string();
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("600"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ), 0);
  posix_spawnattr_destroy(&attributes);

  EXPECT_FALSE(f.view->remoteView()->isIdleShell(pid)) << "the account's shell is not this one";
  f.settings->startupShellPath = path;
  EXPECT_TRUE(f.view->remoteView()->isIdleShell(pid));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace orvane
