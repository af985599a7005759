/*
 * Exercises saving and restoring sessions through a delegate on a test desk. Sessions are built by
 * hand with small helpers and given to restoreSession, and the resulting windows, workspaces and
 * canvases are compared with what was put in. The other direction captures live windows or reads
 * back a stored session. Numbers serve as identifiers, so terminalPane(2) can be checked later as
 * sid(2) or paneUUID(2). Whether a save is waiting is read from the delegate's own saver.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/app/FakeApplication_test_util.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/window/SessionCapture.h"
#include "platform/appkit/WindowBackend.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Session = TerminalSession;

SessionUUID sid(int n) { return *SessionUUID::parse(paneUUID(n)); }

Session::Pane terminalPane(int n, std::string directory = "/") {
  Session::Terminal terminal;
  terminal.directory = std::move(directory);
  terminal.id = sid(n);
  return Session::Pane{terminal};
}

Session::Pane previewPane(int n) {
  Session::Preview preview;
  preview.url = "https://example.com/" + std::to_string(n);
  preview.id = sid(n);
  return Session::Pane{preview};
}

// Each pane becomes a column of its own, 600 wide, so a list of two gives two columns side by
// side. No focused pane, title or identifier is set; the tests that need them fill them in.
Session::Workspace workspace(std::vector<Session::Pane> columns, double viewportX = 0) {
  Session::Workspace saved;
  for (auto& pane : columns) saved.canvas.columns.push_back({600, std::move(pane), std::nullopt});
  saved.canvas.viewportX = viewportX;
  return saved;
}

TEST(AppDelegateSession, RestoreRefusesWhileAWindowIsOpen) {
  RealDesk r;
  r.window();
  Session session;
  session.groups.push_back({{workspace({terminalPane(1)})}, 0, std::nullopt, std::nullopt, std::nullopt});
  EXPECT_FALSE(r.delegate->restoreSession(session, true));
  EXPECT_EQ(r.delegate->terminalWindows().size(), 1u);
  EXPECT_FALSE(r.delegate->restoreSession(Session{}, true));
}

TEST(AppDelegateSession, RestoreRebuildsWindowsWorkspacesAndCanvases) {
  platform::TestClock clock;
  RealDesk r;
  // The second folder does not exist, so startingDirectory has to fall back to the home folder for
  // it. Focused pane 1 below means this same second terminal, since the count starts at 0.
  auto first = workspace({terminalPane(1, "/"), terminalPane(2, "/missing/folder")}, 250);
  first.title = "Build";
  first.sidebarCollapsed = false;
  first.focusedPane = 1;
  first.id = sid(700);
  auto previews = workspace({previewPane(3)});
  WindowPreferences hidden;
  hidden.sidebar.isVisible = false;
  // No terminal to focus: the first preview is selected.
  Session session;
  // The fields are the workspaces, the selected one, the frame, the preferences as JSON text and
  // the name. Index 1 puts the preview workspace in front. The name ends in a zero-width space,
  // which normalizedTitle drops, leaving Main.
  session.groups.push_back(
      {{first, previews}, 1, Session::Frame{120, 80, 800, 600}, hidden.json().dump(), "Main\u200B"});
  session.groups.push_back({{workspace({terminalPane(4)})}, 0, std::nullopt, std::nullopt, std::nullopt});
  session.activeGroup = 1;

  ASSERT_TRUE(r.delegate->restoreSession(session, true));
  const auto windows = r.delegate->terminalWindows();
  ASSERT_EQ(windows.size(), 2u);
  auto& window = *windows[0];
  const auto spaces = window.workspaces().value();
  ASSERT_EQ(spaces.size(), 2u);
  const auto& built = spaces[0];
  const auto panes = built.canvas->paneFaces();
  ASSERT_EQ(panes.size(), 2u);
  // The terminal the window was made with carries the first saved
  // identifier; a missing folder starts the second at home.
  EXPECT_EQ(panes[0]->asTerminal()->terminalID().text(), paneUUID(1));
  EXPECT_EQ(panes[1]->asTerminal()->terminalID().text(), paneUUID(2));
  EXPECT_EQ(panes[1]->asTerminal()->workingDirectory(), WorkingDirectoryStore::homeFolder());
  size_t terminals = 0;
  for (const auto& w : windows) {
    for (const auto& t : w->terminalViews()) {
      ++terminals;
      EXPECT_NE(t->surface(), nullptr) << "no terminal made for the restore is shut down";
    }
  }
  EXPECT_EQ(terminals, 3u);
  EXPECT_EQ(built.title, "Build");
  EXPECT_FALSE(built.sidebarCollapsed);
  EXPECT_EQ(built.id, paneUuid(700));
  EXPECT_EQ(built.canvas->focusedPaneFace(), panes[1]);
  EXPECT_EQ(built.canvas->viewport().origin.x, 250);

  // A workspace of previews alone is added without a terminal, its preview
  // selected.
  const auto& second = spaces[1];
  EXPECT_TRUE(second.sidebarCollapsed);
  EXPECT_TRUE(second.selected);
  ASSERT_EQ(second.canvas->paneFaces().size(), 1u);
  EXPECT_EQ(second.canvas->paneFaces()[0]->asTerminal(), nullptr);
  EXPECT_EQ(second.canvas->paneFaces()[0]->facts().value().url, "https://example.com/3");
  EXPECT_EQ(second.canvas->focusedPreview(), second.canvas->paneFaces()[0]);

  EXPECT_EQ(window.frame(), (Session::Frame{120, 80, 800, 600}));
  EXPECT_EQ(window.sessionFrame(), window.frame());
  EXPECT_EQ(window.windowName(), "Main");
  EXPECT_EQ(window.windowPreferences(), hidden);
  // The active group's window is key, with its terminal focused.
  EXPECT_TRUE(windows[1]->isKeyWindow());
  EXPECT_FALSE(window.isKeyWindow());
  EXPECT_EQ(windows[1]->focusedDelegatePane(), windows[1]->terminalViews().at(0));
  // The window synchronisation it schedules leads to a save.
  EXPECT_FALSE(r.delegate->sessionSaver().pending());
  // scheduleSynchronize only queues its work, so nothing is pending until the main loop runs. By
  // then restoringSession_ is false again and the saver accepts the request.
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(r.delegate->sessionSaver().pending());
  r.delegate->sessionSaver().cancel();
}

// A desktop of one screen, its panel along the bottom: each window shown
// gets a backend that knows only which screen it is on.
struct OneScreen {
  // Origin and size: the usable area runs from x 0 to 1920 and from y 40 to 1080, the lowest 40
  // belonging to the panel.
  static constexpr platform::Rect kVisible{{0, 40}, {1920, 1040}};
  struct Backend : platform::WindowBackend {
    void setTitle(const std::string&) override {}
    void setTransientFor(platform::Window*) override {}
    void setDecorated(bool) override {}
    void setContentSize(platform::Size) override {}
    void show() override {}
    void hide() override {}
    bool setFullScreen(bool) override { return false; }
    void displayCycleRequested() override {}
    void moveContent(platform::Point) override {}
    void beginMove() override {}
    void setResizable(bool) override {}
    void setOpaque(bool) override {}
    void willDrawView(platform::View&, platform::Rect) override {}
    void didDrawView(platform::View&) override {}
    std::optional<uint32_t> monitorNumber() const override { return 1; }
    void accessibleTextChanged(platform::View&) override {}
  };
  // The factory is global to the platform layer, so it is installed for the life of this object
  // and cleared by the destructor; windows shown by a later test do not get this backend.
  OneScreen() {
    platform::windowBackendSetFactory([](platform::Window& window) {
      window.setScreenVisibleFrame(kVisible);
      return std::make_unique<Backend>();
    });
  }
  ~OneScreen() { platform::windowBackendSetFactory({}); }
};

TEST(AppDelegateSession, ARestoredFrameLandsWhollyOnTheScreen) {
  RealDesk r;
  // Declared after the desk and so destroyed before it. It has to be in place before the restore,
  // which shows the windows and fits them to the screen's visible frame.
  OneScreen screen;
  Session session;
  // Both coordinates lie below the visible area, so each is raised to its lower limit: x to 0, y
  // to 40.
  session.groups.push_back(
      {{workspace({terminalPane(1)})}, 0, Session::Frame{-9000, -9000, 800, 600}, std::nullopt, std::nullopt});
  session.groups.push_back(
      {{workspace({terminalPane(2)})}, 0, Session::Frame{100, 300, 800, 600}, std::nullopt, std::nullopt});
  // The right edge would be 1500 + 800 = 2300 and the top 900 + 600 = 1500. Moving back inside
  // gives x = 1920 - 800 = 1120 and y = 1080 - 600 = 480, with the size kept.
  session.groups.push_back(
      {{workspace({terminalPane(3)})}, 0, Session::Frame{1500, 900, 800, 600}, std::nullopt, std::nullopt});
  ASSERT_TRUE(r.delegate->restoreSession(session, true));
  const auto windows = r.delegate->terminalWindows();
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0]->frame(), (Session::Frame{0, 40, 800, 600})) << "on no screen: at the nearest corner";
  EXPECT_EQ(windows[0]->sessionFrame(), windows[0]->frame()) << "remembered as it ended up";
  EXPECT_EQ(windows[1]->frame(), (Session::Frame{100, 300, 800, 600})) << "on the screen: left where it was";
  EXPECT_EQ(windows[2]->frame(), (Session::Frame{1120, 480, 800, 600})) << "partly off: moved on";
}

// Both groups carry identifier 700. Groups are restored in order, so the first window's workspace
// is already open when reopenedIdentity looks at the second, which is then opened without the
// saved identifier.
TEST(AppDelegateSession, ARestoredWorkspaceIdentifierMustBeFree) {
  RealDesk r;
  auto saved = workspace({terminalPane(1)});
  saved.id = sid(700);
  auto again = workspace({terminalPane(2)});
  again.id = sid(700);
  Session session;
  session.groups.push_back({{saved}, 0, std::nullopt, std::nullopt, std::nullopt});
  session.groups.push_back({{again}, 0, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(r.delegate->restoreSession(session, false));
  const auto& windows = r.delegate->terminalWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0]->workspaces()->at(0).id, paneUuid(700));
  EXPECT_NE(windows[1]->workspaces()->at(0).id, paneUuid(700));
  // Without activating, the windows are shown all the same.
  EXPECT_TRUE(windows[0]->isVisible());
  EXPECT_TRUE(windows[1]->isVisible());
}

TEST(AppDelegateSession, ARestoreWhereNoWindowOpensFails) {
  // The application's own commands with no window settings, as when the
  // configuration gave none: no window opens, for any workspace. The
  // engine is never reached.
  auto delegate = makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr));
  delegate->setPlinket(reinterpret_cast<plinket_app_t>(0x1));
  Session session;
  // Two workspaces, so the loop in restoreGroup goes on after the first failure and tries again.
  // Both fail, it returns null, the registry stays empty and restoreSession reports false.
  session.groups.push_back({{workspace({terminalPane(1)}), workspace({terminalPane(2)})},
                            0,
                            std::nullopt,
                            std::nullopt,
                            std::nullopt});
  EXPECT_FALSE(delegate->restoreSession(session, true));
  EXPECT_TRUE(delegate->terminalWindows().empty());
  // Put back to null before the delegate is destroyed, so that its teardown does not act on a
  // pointer to no engine.
  delegate->setPlinket(nullptr);
}

TEST(AppDelegateSession, CaptureSavesTheFrameBeforeFullScreenAndTheNearestTerminal) {
  RealDesk r;
  auto window = r.window();
  window->setSelectedTitle("Build");
  auto& canvas = *window->activeCanvasView();
  // The canvas now has two terminals, and the preview added next makes three columns. The preview
  // gets the focus, but focusedPane counts terminals, so the capture records the nearest one,
  // index 1.
  r.append(canvas);
  auto preview = r.preview(canvas);
  canvas.select(*preview);
  // The frame the window had before it filled the screen is what it saves;
  // a resize saves it, so the second placing records where the first put it.
  window->setFrame({100, 100, 800, 600});
  window->setFrame({100, 100, 900, 700});
  window->toggleFullScreen();
  ASSERT_TRUE(window->inFullScreen());
  window->setFrame({0, 0, 2560, 1440});
  auto small = r.window();
  small->setFrame({0, 0, 299, 500});
  r.application->key = small;

  const auto session = capturedSession(r.delegate->registry());
  ASSERT_EQ(session.groups.size(), 2u);
  EXPECT_EQ(session.groups[0].frame, (Session::Frame{100, 100, 900, 700, 1})) << "with its display scale";
  ASSERT_EQ(session.groups[0].workspaces.size(), 1u);
  const auto& saved = session.groups[0].workspaces[0];
  EXPECT_EQ(saved.focusedPane, 1) << "the focused preview's nearest terminal, the second";
  EXPECT_EQ(saved.title, "Build");
  EXPECT_EQ(saved.id, sessionUUID(window->workspaces()->at(0).id));
  EXPECT_EQ(saved.canvas.columns.size(), 3u);
  EXPECT_EQ(session.groups[1].frame, std::nullopt) << "too narrow to restore";
  EXPECT_EQ(session.activeGroup, 1);
}

// Each hold is set, tried and released on its own, so a save can only be missing because of that
// one. With both released the same request goes through, which shows that the holds alone kept the
// earlier ones back.
TEST(AppDelegateSession, SavingWaitsWhileRestoringOrPreservingAFailedSession) {
  platform::TestClock clock;
  RealDesk r;
  r.delegate->setPreservingFailedSession(true);
  r.delegate->scheduleSessionSave();
  EXPECT_FALSE(r.delegate->sessionSaver().pending());
  r.delegate->setPreservingFailedSession(false);
  r.delegate->setPendingRestoreDiscards(1);
  r.delegate->scheduleSessionSave();
  EXPECT_FALSE(r.delegate->sessionSaver().pending());
  r.delegate->setPendingRestoreDiscards(0);
  r.delegate->scheduleSessionSave();
  EXPECT_TRUE(r.delegate->sessionSaver().pending());
  // A restore schedules no save of its own, though it opens windows.
  r.delegate->sessionSaver().cancel();
  Session session;
  session.groups.push_back(
      {{workspace({terminalPane(1)}), workspace({terminalPane(2)})}, 0, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(r.delegate->restoreSession(session, true));
  ASSERT_EQ(r.delegate->terminalWindows().size(), 1u);
  // The flag refused the requests made while the windows opened, and the queued synchronisation
  // has not run because the main loop is not run here.
  EXPECT_FALSE(r.delegate->sessionSaver().pending());
  // Saving at once writes what the windows show.
  r.delegate->saveSession(std::nullopt);
  const auto stored = r.delegate->sessionSaver().load();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->groups.size(), 1u);
  ASSERT_EQ(stored->groups[0].workspaces.size(), 2u);
  // Second workspace, first column. Its terminal was started when the workspace was added and then
  // reused as the placeholder, so the saved identifier must have come through both steps.
  const auto* saved = stored->groups[0].workspaces[1].canvas.columns.at(0).layout.terminal();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->id, sid(2)) << "the file holds the restored terminal";
}

}  // namespace
}  // namespace orvane
