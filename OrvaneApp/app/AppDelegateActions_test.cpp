#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/appkit/View.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;

class LayoutCommands : public PlainCommands {
 public:
  explicit LayoutCommands(Log& log) : log_(log) {}
  void closePreview(DelegatePane&) override { log_.add("closePreview"); }
  // A reload reads the saved settings again.
  plinket_config_t loadSavedConfig() override {
    log_.add("load saved");
    return PlainCommands::loadSavedConfig();
  }
  void makeWindowSettings(plinket_config_t config) override { log_.add(config ? "windowSettings" : "none"); }

 private:
  Log& log_;
};

// One window "w" whose active canvas holds terminal "t" (focused); tests
// add panes, terminals and previews as they need.
struct Desk {
  Log log;
  std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
  std::shared_ptr<LayoutCommands> commands = std::make_shared<LayoutCommands>(log);
  std::shared_ptr<AppDelegate> delegate =
      makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), application, commands, nullptr);
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(log, "w");
  std::shared_ptr<FakeCanvas> canvas = std::make_shared<FakeCanvas>(log);
  std::shared_ptr<FakeTerminal> terminal = std::make_shared<FakeTerminal>(log, "t");

  Desk() {
    terminal->onCanvas = canvas;
    canvas->host = window;
    window->terminals = {terminal};
    window->canvas = canvas;
    window->focused = terminal;
    application->key = window;
    delegate->terminalWindows() = {window};
  }
  std::shared_ptr<FakeTerminal> addTerminal(std::string id) {
    auto other = std::make_shared<FakeTerminal>(log, std::move(id));
    other->onCanvas = canvas;
    window->terminals.push_back(other);
    return other;
  }
  bool act(plinket_action_s action, DelegateTerminal* from = nullptr) {
    return delegate->handleTerminalAction(action, from);
  }
  // What the queued work did.
  std::vector<std::string> run() {
    MainLoop::runUntilIdle();
    return std::exchange(log.calls, {});
  }
};

plinket_action_s action(plinket_action_tag_e tag) {
  plinket_action_s a{};
  a.tag = tag;
  return a;
}

plinket_action_s resize(uint16_t amount, plinket_action_resize_split_direction_e direction) {
  plinket_action_s a = action(PLINKET_ACTION_RESIZE_SPLIT);
  a.action.resize_split = {amount, direction};
  return a;
}

using Calls = std::vector<std::string>;

TEST(AppDelegateActions, WindowAndWorkspaceActionsAreQueuedAndAlwaysTaken) {
  Desk d;
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_NEW_TAB)));
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_CLOSE_TAB)));
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_CLOSE_WINDOW)));
  EXPECT_TRUE(d.log.calls.empty()) << "nothing runs inside the engine call";
  d.run();
  d.delegate->terminalWindows().clear();
  d.application->key = nullptr;
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_NEW_WINDOW)));
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_NEW_TAB)));
  EXPECT_TRUE(d.log.calls.empty());
}

TEST(AppDelegateActions, SplitNeedsATerminalAndAPreviewIsNone) {
  Desk d;
  plinket_action_s split = action(PLINKET_ACTION_NEW_SPLIT);
  split.action.new_split = PLINKET_SPLIT_DIRECTION_DOWN;
  EXPECT_TRUE(d.act(split));
  EXPECT_TRUE(d.run().empty());
  EXPECT_EQ(d.application->beeps, 1) << "reached the split command, which needs an engine app";
  auto preview = std::make_shared<FakePreview>(d.log);
  preview->onCanvas = d.canvas;
  d.window->focused = preview;
  EXPECT_FALSE(d.act(split));
  EXPECT_TRUE(d.run().empty());
}

TEST(AppDelegateActions, GoToSplitNeedsAnotherTerminalInTheWindowOrOnTheCanvas) {
  Desk d;
  plinket_action_s go = action(PLINKET_ACTION_GOTO_SPLIT);
  go.action.goto_split = PLINKET_GOTO_SPLIT_RIGHT;
  EXPECT_FALSE(d.act(go, d.terminal.get())) << "a single terminal";
  auto elsewhere = d.addTerminal("u");  // another workspace's terminal
  d.window->adjacent = elsewhere;
  auto other = std::make_shared<FakeCanvas>(d.log);
  elsewhere->onCanvas = other;
  d.delegate->setCycleWindowPanes(true);
  EXPECT_TRUE(d.act(go, d.terminal.get()));
  EXPECT_EQ(d.run(), (Calls{"w adjacent 5 cycling", "updateOcclusion w"}));
  EXPECT_EQ(other->selected, elsewhere.get());
}

TEST(AppDelegateActions, ResizeMovesColumnsSidewaysAndDividersUpAndDown) {
  Desk d;
  EXPECT_FALSE(d.act(resize(10, PLINKET_RESIZE_SPLIT_LEFT), d.terminal.get())) << "one pane";
  d.canvas->paneTotal = 2;
  struct {
    plinket_action_resize_split_direction_e direction;
    const char* expected;
  } cases[] = {{PLINKET_RESIZE_SPLIT_LEFT, "resize vertical -10"},
               {PLINKET_RESIZE_SPLIT_RIGHT, "resize vertical 10"},
               {PLINKET_RESIZE_SPLIT_UP, "resize horizontal -10"},
               {PLINKET_RESIZE_SPLIT_DOWN, "resize horizontal 10"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(d.act(resize(10, c.direction), d.terminal.get()));
    EXPECT_EQ(d.run(), (Calls{c.expected, "updateOcclusion w"}));
  }
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_EQUALIZE_SPLITS)));
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_TOGGLE_SPLIT_ZOOM)));
  EXPECT_EQ(d.run(), (Calls{"equalize", "updateOcclusion w", "fitFocused"}));
}

TEST(AppDelegateActions, QueuedWorkFindsItsTerminalGoneAndDoesNothing) {
  Desk d;
  d.canvas->paneTotal = 2;
  auto doomed = d.addTerminal("gone");
  doomed->onCanvas = d.canvas;
  EXPECT_TRUE(d.act(resize(10, PLINKET_RESIZE_SPLIT_LEFT), doomed.get()));
  d.window->terminals.pop_back();
  doomed.reset();
  EXPECT_TRUE(d.run().empty());
}

TEST(AppDelegateActions, OnlyASurfacesOwnViewOpensItsInspector) {
  Desk d;
  plinket_action_s show = action(PLINKET_ACTION_INSPECTOR);
  show.action.inspector = PLINKET_INSPECTOR_SHOW;
  EXPECT_FALSE(d.act(show)) << "app-targeted, even with a focused terminal";
  EXPECT_FALSE(d.act(action(PLINKET_ACTION_RENDER_INSPECTOR)));
  EXPECT_TRUE(d.act(show, d.terminal.get()));
  EXPECT_TRUE(d.act(action(PLINKET_ACTION_RENDER_INSPECTOR), d.terminal.get()));
  EXPECT_EQ(d.log.calls, (Calls{"t inspector 1", "t renderInspector"})) << "at once, not queued";
  d.terminal->surfaceHandle = nullptr;
  EXPECT_FALSE(d.act(show, d.terminal.get()));
  EXPECT_FALSE(d.act(action(PLINKET_ACTION_RING_BELL), d.terminal.get())) << "the view's own";
}

TEST(AppDelegateActions, PermittedQueriesGoToTheirHandlerByVerb) {
  using R = AppDelegate::QueryRoute;
  const std::pair<const char*, R> cases[] = {{"layoutSet", R::layout},      {"layoutSchema", R::layout},
                                             {"events", R::events},         {"themeImport", R::settings},
                                             {"settingsKeys", R::settings}, {"whoami", R::terminal},
                                             {"", R::terminal}};
  for (const auto& [verb, route] : cases) EXPECT_EQ(AppDelegate::queryRoute(verb), route) << verb;
}

TEST(AppDelegateCommands, ColumnsNarrowAndWidenByTenPointsWithinTheCanvasLimits) {
  Desk d;
  d.canvas->widths = {85};
  d.delegate->narrowColumn();
  EXPECT_EQ(d.canvas->widths[0], 85) << "no focused column";
  d.canvas->focusedColumn = 0;
  d.delegate->narrowColumn();
  EXPECT_EQ(d.canvas->widths[0], 80);
  d.delegate->narrowColumn();
  EXPECT_EQ(d.canvas->widths[0], 80);
  d.delegate->widenColumn();
  EXPECT_EQ(d.canvas->widths[0], 90);
}

TEST(AppDelegateCommands, SplitDownAndCloseActOnTheFocusedPane) {
  Desk d;
  d.delegate->splitDown();
  d.delegate->closeFocusedTerminal();
  auto preview = std::make_shared<FakePreview>(d.log);
  preview->onCanvas = d.canvas;
  d.window->focused = preview;
  d.delegate->splitDown();
  d.delegate->closeFocusedTerminal();
  d.window->focused = nullptr;
  d.delegate->closeFocusedTerminal();
  d.application->key = std::make_shared<OtherWindow>(d.log);
  d.delegate->closeFocusedTerminal();
  EXPECT_EQ(d.log.calls, (Calls{"t binding new_split:down", "closePreview", "w performClose", "other performClose"}));
  EXPECT_EQ(d.application->beeps, 1) << "the terminal below the preview needs an engine app";
}

TEST(AppDelegateCommands, FocusCommandsMoveFromTheFocusedPane) {
  Desk d;
  d.delegate->focusPane(PLINKET_GOTO_SPLIT_PREVIOUS);
  EXPECT_EQ(d.log.calls, (Calls{"w adjacent 0", "updateOcclusion w"})) << "no pane found: occlusion still updates";
}

// The action callback on a real engine app, and on a real surface whose
// userdata is a fake view.
struct EngineDesk : Desk {
  plinket_config_t config = nullptr;
  plinket_app_t app = nullptr;
  plinket_host_runtime_s runtime{};

  EngineDesk() {
    // As in the application: a pty closing must be an error, not a signal.
    signal(SIGPIPE, SIG_IGN);
    config = plinket_config_new();
    plinket_config_finalize(config);
    runtime = delegate->hostRuntime();
    app = plinket_app_new(&runtime, config);
    delegate->setPlinket(app);
  }
  ~EngineDesk() {
    MainLoop::runUntilIdle();
    delegate->setPlinket(nullptr);
    plinket_app_free(app);
    plinket_config_free(config);
  }
  bool callback(plinket_target_s target, plinket_action_s a) { return runtime.action_cb(app, target, a); }
};

TEST(AppDelegateCallbacks, AppTargetedReloadIsQueuedAndConfigChangeRebuildsWindowSettings) {
  EngineDesk d;
  ASSERT_NE(d.app, nullptr);
  const plinket_target_s toApp{PLINKET_TARGET_APP, nullptr};
  plinket_action_s reload = action(PLINKET_ACTION_RELOAD_CONFIG);
  reload.action.reload_config_soft = true;
  EXPECT_TRUE(d.callback(toApp, reload));
  EXPECT_TRUE(d.log.calls.empty());
  // Soft, but with no configuration applied yet: the saved settings are
  // read and applied, and the engine's change rebuilds the window settings.
  EXPECT_EQ(d.run(), (Calls{"load saved", "windowSettings"}));
  plinket_action_s change = action(PLINKET_ACTION_CONFIG_CHANGE);
  change.action.config_change = d.config;
  EXPECT_TRUE(d.callback(toApp, change));
  EXPECT_EQ(d.log.calls, Calls{"windowSettings"});
  EXPECT_FALSE(d.callback(toApp, action(PLINKET_ACTION_RING_BELL)));
  EXPECT_FALSE(d.callback({PLINKET_TARGET_SURFACE, nullptr}, action(PLINKET_ACTION_RING_BELL)));
}

TEST(AppDelegateCallbacks, SurfaceActionsReachTheDelegateFirstThenTheView) {
  EngineDesk d;
  ASSERT_NE(d.app, nullptr);
  orvane::platform::View view;
  plinket_surface_config_s request = plinket_surface_config_new();
  request.platform_tag = PLINKET_PLATFORM_MACOS;
  request.nsview = &view;
  request.userdata = d.terminal->userdata();
  request.command = "sleep 30";
  plinket_surface_t surface = plinket_surface_new(d.app, &request);
  if (surface == nullptr) GTEST_SKIP() << "no surface can be made here";
  d.terminal->surfaceHandle = surface;
  d.log.calls.clear();  // what the surface asked while it was made
  const plinket_target_s toSurface{PLINKET_TARGET_SURFACE, surface};

  plinket_action_s reload = action(PLINKET_ACTION_RELOAD_CONFIG);
  EXPECT_TRUE(d.callback(toSurface, reload));
  plinket_action_s show = action(PLINKET_ACTION_INSPECTOR);
  show.action.inspector = PLINKET_INSPECTOR_TOGGLE;
  EXPECT_TRUE(d.callback(toSurface, show));
  EXPECT_FALSE(d.callback(toSurface, action(PLINKET_ACTION_RING_BELL)));
  d.terminal->handles = true;
  EXPECT_TRUE(d.callback(toSurface, action(PLINKET_ACTION_RING_BELL)));
  EXPECT_EQ(std::exchange(d.log.calls, {}), (Calls{"t inspector 0", "t handle 52", "t handle 52"}));
  const Calls ran = d.run();
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.front(), "load saved");
  const std::string reloadHandled = "t handle " + std::to_string(PLINKET_ACTION_RELOAD_CONFIG);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), reloadHandled), 0) << "the reload never reaches the view";

  d.runtime.close_surface_cb(d.terminal->userdata(), true);
  EXPECT_EQ(d.log.calls, Calls{"t close confirm"});
  plinket_surface_free(surface);
}

// A program on a real surface writes the clipboard and reads it back with
// OSC 52; the delegate's callbacks serve both from the pasteboard.
TEST(AppDelegateCallbacks, AProgramsClipboardWriteAndReadGoThroughThePasteboard) {
  namespace fs = std::filesystem;
  EngineDesk d;
  ASSERT_NE(d.app, nullptr);
  auto board = std::make_shared<MemoryPasteboard>();
  const auto savedBoard = AppDelegate::pasteboard();
  const auto savedApproval = AppDelegate::clipboardApproval();
  AppDelegate::setPasteboard(board);
  AppDelegate::clipboardApproval() = [](const std::string&, const std::string&) { return true; };
  std::string pattern = (fs::temp_directory_path() / "orvane-osc52-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const fs::path received = dir / "received";
  const std::string command = "sh -c 'stty raw -echo; printf \"\\033]52;c;aGVsbG8=\\033\\\\\\\\\\033]52;c;?\\007\"; "
                              "exec cat -v > " + received.string() + "'";
  orvane::platform::View view;
  plinket_surface_config_s request = plinket_surface_config_new();
  request.platform_tag = PLINKET_PLATFORM_MACOS;
  request.nsview = &view;
  request.userdata = d.terminal->userdata();
  request.command = command.c_str();
  plinket_surface_t surface = plinket_surface_new(d.app, &request);
  ASSERT_NE(surface, nullptr);
  d.terminal->surfaceHandle = surface;

  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (text.find("^[]52;c;aGVsbG8=") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    plinket_app_tick(d.app);
    MainLoop::runUntilIdle();
    std::ifstream in(received, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "hello"}}));
  EXPECT_NE(text.find("^[]52;c;aGVsbG8="), std::string::npos) << text;

  plinket_surface_free(surface);
  AppDelegate::setPasteboard(savedBoard);
  AppDelegate::clipboardApproval() = savedApproval;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvane
