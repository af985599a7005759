#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "OrvaneApp/automation/ClientIdentity.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using platform::MainLoop;

// Commands that log their calls and keep the session the delegate saved.
class RecordingCommands : public PlainCommands {
 public:
  explicit RecordingCommands(Log& log) : log_(log) {}
  bool welcome = false;
  bool hasUpdateService = false;
  bool relaunching = false;
  std::function<void()> onDiagnosticsCheck;

  void registerLaunchEvent() override { log_.add("registerLaunchEvent"); }
  void startAutomation() override { log_.add("startAutomation"); }
  void stopAutomation() override { log_.add("stopAutomation"); }
  void removeRemoteDownloads() override { log_.add("removeRemoteDownloads"); }
  void makeWindowSettings(plinket_config_t config) override {
    log_.add("makeWindowSettings");
    windowConfig = config;
  }
  // The saved settings as a configuration file's lines, when set.
  fs::path configFile;
  plinket_config_t loadSavedConfig() override {
    if (configFile.empty()) return PlainCommands::loadSavedConfig();
    plinket_config_t config = plinket_config_new();
    plinket_config_load_file(config, configFile.c_str());
    plinket_config_finalize(config);
    return config;
  }
  void installMainMenu(const std::vector<MenuItem>& menu) override {
    log_.add(menu.size() == 8 ? "makeMenu" : "makeMenu without its eight menus");
  }
  // New Window and a restore at launch ask for their window here; only
  // the restore gets one.
  std::weak_ptr<AppDelegate> delegate;
  std::shared_ptr<DelegateWindow> constructTerminalWindow(platform::Rect) override {
    auto d = delegate.lock();
    if (!d || !d->restoringSession()) {
      log_.add("newWindow");
      return nullptr;
    }
    log_.add(d->launchQueue().isReady() ? "restoreSession after the queue started" : "restoreSession");
    return std::make_shared<SessionWindow>(log_, "restored");
  }
  std::shared_ptr<DelegateCanvas> constructCanvas(DelegateWindow&) override {
    return std::make_shared<SessionCanvas>(log_);
  }
  std::shared_ptr<DelegateTerminal> constructTerminalView(platform::Rect, const std::string&,
                                                          const std::string& id) override {
    return std::make_shared<SessionTerminal>(log_, id);
  }
  bool startUpdateService() override { return hasUpdateService; }
  bool isRelaunchingForUpdate() const override { return relaunching; }
  bool presentDeferredUpdate() override {
    log_.add("presentDeferredUpdate");
    return true;
  }
  bool shouldShowWelcome() override { return welcome; }
  // The welcome window logs each time it is brought forward.
  struct Welcome : PresentedWindow {
    Log& log;
    explicit Welcome(Log& l) : log(l) {}
    void present() override { log.add("showWelcome"); }
  };
  std::shared_ptr<PresentedWindow> makeWelcome(std::function<void()> onClose) override {
    closeWelcome = std::move(onClose);
    return std::make_shared<Welcome>(log_);
  }
  std::function<void()> closeWelcome;
  std::string launcherName(int slot) const override { return slot == 1 ? "build" : ""; }
  void shutdownTerminals(const std::vector<std::shared_ptr<DelegateTerminal>>& views) override {
    log_.add("shutdownTerminals " + std::to_string(views.size()));
  }
  // The configuration the window settings were made from.
  plinket_config_t windowConfig = nullptr;

 private:
  Log& log_;
};

struct Launch {
  TempFolder home;
  Log log;
  std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
  std::shared_ptr<RecordingCommands> commands = std::make_shared<RecordingCommands>(log);
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("test", home.path);
  std::shared_ptr<AppDelegate> delegate;
  std::vector<std::string> diagnostics;

  explicit Launch(bool withDefaults = true) {
    EnvironmentSource source;
    source.home = home.path;
    source.temporaryDirectory = home.path;
    AppEnvironment env = AppEnvironment::make(source, withDefaults ? defaults : nullptr, nullptr);
    if (!withDefaults) env.defaults = env.sessionDefaults = nullptr;
    delegate = makeTestDelegate(env, application, commands, store);
    delegate->setDiagnosticsSink([this](std::string_view line) {
      // Diagnostics come out before the engine app exists.
      diagnostics.push_back(std::string(line) + (delegate->plinket() == nullptr ? "" : " (after the app)"));
    });
  }
  ~Launch() {
    if (delegate->plinket() != nullptr) delegate->applicationWillTerminate();
    MainLoop::runUntilIdle();
    releaseSessionCanvases();
  }
  // A window with one workspace holding one terminal, which a capture
  // turns into a valid session.
  std::shared_ptr<SessionCanvas> savableWindow(std::shared_ptr<FakeTerminal> terminal) {
    auto window = std::make_shared<SessionWindow>(log);
    auto canvas = window->addSpace(1);
    TerminalSession::Canvas saved;
    saved.columns.push_back({600, TerminalSession::Pane{TerminalSession::Terminal{"/"}}, std::nullopt});
    canvas->saved = saved;
    canvas->add(terminal);
    delegate->terminalWindows() = {window};
    return canvas;
  }
  // The groups of the stored session; -1 when none is stored.
  int storedGroups() const {
    const auto stored = SessionStore(defaults).load();
    return stored ? static_cast<int>(stored->groups.size()) : -1;
  }
};

TEST(AppDelegateLaunch, DiagnosticsGoToStandardErrorBeforeTheEngineAppAndConfigurationsStayOwned) {
  Launch l;
  l.commands->configFile = l.home.path / "config";
  std::ofstream(l.commands->configFile) << "no-such-key = 1\nfont-size = lots\n";
  l.delegate->applicationDidFinishLaunching();
  ASSERT_EQ(l.diagnostics.size(), 2u);
  for (const std::string& line : l.diagnostics) {
    EXPECT_TRUE(line.starts_with("Plinket config: ")) << line;
    EXPECT_TRUE(line.ends_with("\n")) << line;
  }
  ASSERT_NE(l.delegate->plinket(), nullptr);
  EXPECT_EQ(plinket_app_userdata(l.delegate->plinket()), l.delegate.get());
  // The runtime handle was freed at the end of launch; the clone lives on.
  ASSERT_NE(l.delegate->currentConfig(), nullptr);
  ASSERT_NE(l.commands->windowConfig, nullptr);
  EXPECT_NE(l.delegate->currentConfig(), l.commands->windowConfig);
  EXPECT_EQ(plinket_config_diagnostics_count(l.delegate->currentConfig()), 2u);
  EXPECT_NE(l.delegate->explicitConfig(), nullptr);
  EXPECT_NE(l.commands->windowConfig, l.delegate->explicitConfig()) << "the window settings take the runtime";
}

TEST(AppDelegateLaunch, StepsRunInOrderAndAFirstLaunchOwesTheDefaultTerminal) {
  Launch l;
  l.commands->delegate = l.delegate;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_FALSE(l.log.has("restoreSession")) << "nothing stored, nothing restored";
  const std::vector<std::string> order = {"registerLaunchEvent", "removeRemoteDownloads", "startAutomation",
                                          "makeWindowSettings", "makeMenu"};
  std::vector<std::string> seen;
  for (const std::string& call : l.log.calls) {
    if (std::find(order.begin(), order.end(), call) != order.end()) seen.push_back(call);
  }
  EXPECT_EQ(seen, order);
  EXPECT_TRUE(l.delegate->launchQueue().isReady());
  EXPECT_TRUE(l.delegate->pendingDefaultTerminal());
  EXPECT_TRUE(l.delegate->readyToOpenFiles());
}

TEST(AppDelegateLaunch, TheStoredSessionIsRestoredBeforeTheLaunchQueueStarts) {
  Launch l;
  l.commands->delegate = l.delegate;
  TerminalSession stored;
  TerminalSession::Workspace workspace;
  workspace.canvas.columns.push_back(
      {600, TerminalSession::Pane{TerminalSession::Terminal{"/"}}, std::nullopt});
  stored.groups.push_back({{workspace}, 0, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(SessionStore(l.defaults).save(stored));
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(l.log.count("restoreSession"), 1) << "restored before the launch queue starts";
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal());
  EXPECT_FALSE(l.log.has("newWindow")) << "the restored window stands in for the default terminal";
  EXPECT_EQ(l.delegate->terminalWindows().size(), 1u);
}

TEST(AppDelegateLaunch, TheClientIdentifierIsMadeAndKeptInTheDefaults) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  ASSERT_TRUE(l.delegate->clientID());
  EXPECT_TRUE(ClientIdentity::isUUIDText(*l.delegate->clientID()));
  EXPECT_EQ(l.defaults->string(ClientIdentity::defaultsKey), l.delegate->clientID());
}

TEST(AppDelegateLaunch, WithoutDefaultsNoClientIdentifierNorWelcome) {
  Launch l(false);
  l.commands->welcome = true;
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_FALSE(l.delegate->clientID());
  EXPECT_FALSE(l.log.has("showWelcome"));
  EXPECT_FALSE(l.delegate->pendingWelcome());
}

TEST(AppDelegateLaunch, FilesOpenedBeforeLaunchAreAskedAboutOnceThenAsTheyArrive) {
  Launch l;
  l.application->confirms = false;
  for (const char* name : {"a.orvane", "b.orvane", "c.orvane"}) std::ofstream(l.home.path / name) << "font-size = 14\n";
  const auto questions = [&] {
    std::vector<std::string> titles;
    for (const auto& alert : l.application->alerts)
      if (alert.kind == "confirm") titles.push_back(alert.title);
    return titles;
  };
  l.delegate->openFiles({(l.home.path / "a.orvane").string(), (l.home.path / "b.orvane").string()});
  EXPECT_TRUE(questions().empty());
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(questions(), std::vector<std::string>{"Import settings from a.orvane, b.orvane?"});
  l.delegate->openFiles({(l.home.path / "c.orvane").string()});
  EXPECT_EQ(questions(),
            (std::vector<std::string>{"Import settings from a.orvane, b.orvane?", "Import settings from c.orvane?"}));
}

TEST(AppDelegateLaunch, ABackgroundLaunchShowsTheWelcomeAtTheFirstActivation) {
  Launch l;
  l.commands->welcome = true;
  l.commands->hasUpdateService = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_FALSE(l.log.has("showWelcome"));
  EXPECT_TRUE(l.delegate->pendingWelcome());
  l.application->active = true;
  l.delegate->applicationDidBecomeActive();
  l.delegate->applicationDidBecomeActive();
  EXPECT_EQ(l.log.count("showWelcome"), 1);
  EXPECT_EQ(l.log.count("presentDeferredUpdate"), 2);
  EXPECT_EQ(l.log.count("newWindow"), 1) << "the first window, owed since launch";
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal());
}

TEST(AppDelegateLaunch, TheDefaultTerminalWaitsForQueuedLaunchesAndActivation) {
  Launch l;
  l.application->active = true;
  std::vector<std::string> outcomes;
  l.delegate->enqueueTerminalLaunch({}, [&](TerminalLaunchQueue::Result result) {
    outcomes.push_back(result ? "created" : result.error().message);
  });
  EXPECT_TRUE(outcomes.empty()) << "held until the launch starts the queue";
  l.delegate->applicationDidFinishLaunching();
  // The queued launch ran first; its window could not be made here, so
  // the default terminal is still owed and tried once more.
  EXPECT_EQ(outcomes, std::vector<std::string>{"Could not create terminal window."});
  EXPECT_EQ(l.log.count("newWindow"), 2);
  l.delegate->applicationDidBecomeActive();
  EXPECT_EQ(l.log.count("newWindow"), 2) << "owed once, tried once";
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal());
  EXPECT_EQ(l.delegate->launcherTitle(0), "Launcher #1");
  EXPECT_EQ(l.delegate->launcherTitle(1), "Launcher #2: build");
}

TEST(AppDelegateLaunch, AnActiveLaunchShowsTheWelcomeAtOnce) {
  Launch l;
  l.commands->welcome = true;
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(l.log.count("showWelcome"), 1);
  EXPECT_FALSE(l.delegate->pendingWelcome());
}

TEST(AppDelegateLaunch, ActivationAndAppearanceReachEveryTerminalView) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  auto w1 = std::make_shared<FakeWindow>(l.log, "w1");
  auto w2 = std::make_shared<FakeWindow>(l.log, "w2");
  w1->terminals = {std::make_shared<FakeTerminal>(l.log, "a"), std::make_shared<FakeTerminal>(l.log, "b")};
  w2->terminals = {std::make_shared<FakeTerminal>(l.log, "c")};
  l.delegate->terminalWindows() = {w1, w2};
  l.log.calls.clear();
  l.delegate->applicationDidResignActive();
  l.delegate->appearanceChanged(true);
  EXPECT_EQ(l.log.calls, (std::vector<std::string>{"a updateFocus", "b updateFocus", "c updateFocus",
                                                   "a updateColorScheme", "b updateColorScheme",
                                                   "c updateColorScheme"}));
  l.delegate->keyboardChanged();  // reaches the real engine app without harm
}

TEST(AppDelegateTerminate, WillTerminateFreesTheEngineAfterShuttingViewsDown) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  l.savableWindow(std::make_shared<FakeTerminal>(l.log))->add(std::make_shared<FakePreview>(l.log));
  l.log.calls.clear();
  l.delegate->applicationWillTerminate();
  std::optional<TerminalLaunchQueue::Result> late;
  l.delegate->enqueueTerminalLaunch({},
                                    [&](TerminalLaunchQueue::Result result) { late = std::move(result); });
  ASSERT_TRUE(late && !*late) << "a launch after termination fails at once";
  EXPECT_EQ(late->error(), (TerminalLaunchFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
  EXPECT_TRUE(l.log.has("shutdownTerminals 1"));
  EXPECT_TRUE(l.log.has("preview close"));
  EXPECT_EQ(l.delegate->plinket(), nullptr);
  EXPECT_EQ(l.delegate->currentConfig(), nullptr);
  EXPECT_EQ(l.delegate->explicitConfig(), nullptr);
  EXPECT_TRUE(l.delegate->terminating());
  // Termination without a confirmed quit saves the current session once.
  EXPECT_EQ(l.storedGroups(), 1);
  // A tick queued after termination finds no engine app.
  AppDelegate::wakeup(l.delegate.get());
  MainLoop::runUntilIdle();
  EXPECT_FALSE(l.delegate->wakeupPending());
}

struct QuitCase {
  const char* name;
  KeptOutputSetting::Mode mode;
  bool running;
  bool systemQuitting;
  bool relaunching;
  // The alert shown: "" none, "confirm" or "question".
  const char* kind;
  const char* title;
  const char* detail;
  const char* action;
};

TEST(AppDelegateTerminate, TheQuitAlertFollowsTheModeTheProcessesAndTheUpdate) {
  using Mode = KeptOutputSetting::Mode;
  const QuitCase cases[] = {
      {"idle, never", Mode::never, false, false, false, "", "", "", ""},
      {"idle, ask", Mode::ask, false, false, false, "question", "Quit Orvane?",
       "Orvane restores your windows and workspaces when it reopens.", "Quit"},
      {"running, never", Mode::never, true, false, false, "confirm", "Quit Orvane?",
       "A process is still running in a terminal.", "Allow"},
      {"running, ask, log-out", Mode::ask, true, true, false, "confirm", "Quit Orvane?",
       "A process is still running in a terminal.", "Allow"},
      {"running, always, update", Mode::always, true, false, true, "confirm", "Install Update and Relaunch Orvane?",
       "A process is still running in a terminal. Running terminal processes will end; Orvane restores your "
       "windows and workspaces after relaunching.",
       "Install and Relaunch"},
      {"idle, ask, update", Mode::ask, false, false, true, "question", "Install Update and Relaunch Orvane?",
       "Orvane restores your windows and workspaces after relaunching.", "Install and Relaunch"},
      {"running, ask, update", Mode::ask, true, false, true, "question", "Install Update and Relaunch Orvane?",
       "A process is still running in a terminal. Running terminal processes will end; Orvane restores your "
       "windows and workspaces after relaunching.",
       "Install and Relaunch"},
  };
  for (const QuitCase& c : cases) {
    Launch l;
    l.commands->hasUpdateService = true;
    l.commands->relaunching = c.relaunching;
    l.application->quitting = c.systemQuitting;
    l.defaults->set(KeptOutputController::kModeKey,
                    c.mode == Mode::never ? "never" : c.mode == Mode::ask ? "ask" : "always");
    l.delegate->applicationDidFinishLaunching();
    auto terminal = std::make_shared<FakeTerminal>(l.log);
    terminal->running = c.running;
    l.savableWindow(terminal);

    EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now) << c.name;
    if (c.kind[0] == 0) {
      EXPECT_TRUE(l.application->alerts.empty()) << c.name;
    } else {
      ASSERT_EQ(l.application->alerts.size(), 1u) << c.name;
      const auto& alert = l.application->alerts[0];
      EXPECT_EQ(alert.kind, c.kind) << c.name;
      EXPECT_EQ(alert.title, c.title) << c.name;
      EXPECT_EQ(alert.detail, c.detail) << c.name;
      EXPECT_EQ(alert.action, c.action) << c.name;
    }
    EXPECT_EQ(l.storedGroups(), 1) << c.name << ": the windows were saved";
    EXPECT_TRUE(l.delegate->terminating()) << c.name;
    l.delegate->terminalWindows().clear();
    l.delegate->applicationWillTerminate();
    EXPECT_EQ(l.storedGroups(), 1) << c.name << ": nothing saved a second time";
  }
}

TEST(AppDelegateTerminate, TheQuitQuestionsCheckboxDecidesWhatOutputIsKept) {
  for (const bool checked : {false, true}) {
    Launch l;
    l.delegate->applicationDidFinishLaunching();
    auto window = std::make_shared<FakeWindow>(l.log);
    window->terminals = {std::make_shared<FakeTerminal>(l.log, "live")};
    l.delegate->terminalWindows() = {window};
    l.store->files = {{"live", "old"}, {"closed", "held for undo"}};
    l.delegate->holdTerminals({"closed"});
    l.application->quitAnswer = {true, checked};

    EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    EXPECT_TRUE(l.application->alerts.at(0).checked) << "preset from the stored choice (true when absent)";
    EXPECT_EQ(l.defaults->boolean(KeptOutputController::kQuitChoiceKey), checked);
    EXPECT_EQ(l.delegate->keptOutput().restoresAtQuit(), checked);
    if (checked) {
      EXPECT_EQ(l.store->files, (std::map<std::string, std::string>{{"live", "history"}}));
    } else {
      EXPECT_TRUE(l.store->files.empty());
    }
  }
}

TEST(AppDelegateTerminate, ACancelledQuitChangesNothing) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  l.application->quitAnswer = {false, false};
  EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::cancel);
  EXPECT_EQ(l.storedGroups(), -1);
  EXPECT_FALSE(l.delegate->terminating());
  EXPECT_TRUE(l.delegate->keptOutput().restoresAtQuit());
  EXPECT_FALSE(l.defaults->object(KeptOutputController::kQuitChoiceKey).has_value());
}

TEST(AppDelegateReopen, FrontsTheActiveTerminalWindowOrOpensOne) {
  Launch l;
  l.delegate->setPlinket(reinterpret_cast<plinket_app_t>(uintptr_t{0x1}));  // never dereferenced
  EXPECT_TRUE(l.delegate->applicationShouldHandleReopen());
  l.delegate->setPlinket(nullptr);
  EXPECT_EQ(l.log.calls, std::vector<std::string>{"newWindow"});
  l.log.calls.clear();
  auto window = std::make_shared<FakeWindow>(l.log);
  l.delegate->terminalWindows() = {window};
  EXPECT_TRUE(l.delegate->applicationShouldHandleReopen());
  EXPECT_EQ(l.log.calls, std::vector<std::string>{"w front"});
}

TEST(AppDelegateReopen, TheFrontTerminalWindowFallsThroughKeyMainLastKeyAndVisible) {
  Log log;
  auto application = std::make_shared<FakeApplication>();
  auto delegate = makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), application, nullptr, nullptr);
  auto a = std::make_shared<FakeWindow>(log, "a");
  auto b = std::make_shared<FakeWindow>(log, "b");
  auto c = std::make_shared<FakeWindow>(log, "c");
  auto stray = std::make_shared<FakeWindow>(log, "stray");  // not in the list
  auto settings = std::make_shared<OtherWindow>(log);
  EXPECT_EQ(delegate->activeTerminalWindow(), nullptr);
  delegate->terminalWindows() = {a, b, c};
  c->visible = false;
  EXPECT_EQ(delegate->activeTerminalWindow(), b) << "the last visible one";
  b->visible = false;
  a->visible = false;
  EXPECT_EQ(delegate->activeTerminalWindow(), c) << "the last one, visible or not";
  delegate->windowDidBecomeKey(a);
  EXPECT_EQ(delegate->activeTerminalWindow(), a);
  application->main = b;
  application->key = settings;
  EXPECT_EQ(delegate->activeTerminalWindow(), b) << "a settings window as key falls through to the main window";
  application->key = stray;
  application->main = nullptr;
  EXPECT_EQ(delegate->activeTerminalWindow(), a) << "a window outside the list does not count";
  application->key = c;
  EXPECT_EQ(delegate->activeTerminalWindow(), c);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(AppDelegateTerminate, ADelegateWithNothingJoinedQuitsCleanly) {
  testing::Log log;
  auto delegate = makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), nullptr, nullptr, nullptr);
  auto window = std::make_shared<testing::FakeWindow>(log);
  window->terminals = {std::make_shared<testing::FakeTerminal>(log)};
  delegate->terminalWindows() = {window};
  EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
  delegate->applicationWillTerminate();
  EXPECT_TRUE(delegate->terminating());
}

}  // namespace
}  // namespace orvane
