#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/automation/ClientIdentity.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/session/ScrollbackStore.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/welcome/SoftwareUpdateService.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Alert.h"
#include "platform/usernotifications/NotificationTestServer.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/updater/UpdaterTestSupport.h"

namespace orvane {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using platform::MainLoop;

// A delegate launched as the application launches it, over the
// application's own commands in a private home: the windows, terminals and
// the welcome it opens and the kept output files are the real ones; the
// desktop stays a stand-in.
struct Launch {
  // Declared first, and so made first and destroyed last: the defaults and the kept output files
  // below take their paths from it.
  TempFolder home;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("settings", home.path / "config");
  std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
  std::shared_ptr<AppCommands> commands = AppCommands::make();
  std::shared_ptr<ScrollbackStore> kept = std::make_shared<ScrollbackStore>(home.path / "kept");
  std::shared_ptr<KeptOutputStore> store = std::make_shared<ScrollbackKeptOutputStore>(kept);
  std::shared_ptr<AppDelegate> delegate;
  std::vector<std::string> diagnostics;
  // Read before the constructor's body makes the delegate. With 2 windows already open, index 2 of
  // the list is the first that can belong to this launch.
  const size_t windowsBefore = platform::Window::windows().size();

  // Passing false leaves the delegate without a settings store. The fixture's own defaults still
  // exist, but nothing of the delegate's is in them.
  explicit Launch(bool withDefaults = true) {
    AppEnvironment env = AppEnvironment::make(
        {home.path, std::nullopt, std::nullopt, home.path / "run", home.path, getuid()},
        withDefaults ? defaults : nullptr, nullptr);
    // Cleared after make as well, so that the delegate has neither store, whatever make does when
    // it is handed null.
    if (!withDefaults) env.defaults = env.sessionDefaults = nullptr;
    delegate = AppDelegate::make({std::move(env), application, commands, store});
    // The delegate is made with the commands, so the link back to it can be set only once it
    // exists.
    commands->setDelegate(delegate);
    // What the tests look at is which terminals there are, not what runs.
    delegate->sharedTerminalSettings()->fallbackShell = "sleep 600";
    // The sink captures this, so the fixture has to stay where it is for as long as the delegate
    // can report. A line that comes after the engine app exists gets a suffix behind its newline.
    delegate->setDiagnosticsSink([this](std::string_view line) {
      // Diagnostics come out before the engine app exists.
      diagnostics.push_back(std::string(line) + (delegate->plinket() == nullptr ? "" : " (after the app)"));
    });
  }
  // An engine that is already gone, or was never made, skips the termination, so a test may
  // terminate the delegate itself without it running a second time here.
  ~Launch() {
    if (delegate->plinket() != nullptr) delegate->applicationWillTerminate();
    commands->stopAutomation();
    // The welcome's window, which nothing else holds.
    const auto& all = platform::Window::windows();
    // Walks a copy, since closing a window can change the list. The min keeps the start inside the
    // list when older windows have closed: with 3 before and 2 now, the range is empty.
    const std::vector<platform::Window*> opened(all.begin() + static_cast<ptrdiff_t>(std::min(windowsBefore, all.size())),
                                                all.end());
    for (platform::Window* window : opened) {
      if (!TerminalWindow::of(window)) window->close();
    }
    // Work queued by the termination and the closing runs here, while the members it may use are
    // still alive.
    MainLoop::runUntilIdle();
  }
  // The windows other than terminal windows shown since the desk was made:
  // the welcome's.
  size_t otherWindowsShown() const {
    size_t count = 0;
    const auto& all = platform::Window::windows();
    // New windows are told from old ones by position, which relies on the older ones staying in
    // the list. If the list is now shorter than before, the loop does not run and the count is 0.
    for (size_t i = windowsBefore; i < all.size(); ++i) {
      if (!TerminalWindow::of(all[i]) && all[i]->isVisible()) ++count;
    }
    return count;
  }
  // The groups of the stored session; -1 when none is stored.
  int storedGroups() const {
    // Loads through a new SessionStore over the same defaults, so the answer is what was written
    // and not what the delegate holds in memory. The -1 keeps "no session" apart from a session
    // with 0 groups.
    const auto stored = SessionStore(defaults).load();
    return stored ? static_cast<int>(stored->groups.size()) : -1;
  }
  // Reads the whole dictionary of overrides, changes one entry and writes it all back, so settings
  // saved earlier stay and the same key is replaced. Call it before the launch for the launch to
  // see the value.
  void saveSetting(std::string key, std::string value) {
    auto overrides = defaults->dictionary(SettingsConfig::overridesKey).value_or(platform::DefaultsDictionary{});
    overrides[std::move(key)] = platform::DefaultsValue{std::move(value)};
    defaults->set(SettingsConfig::overridesKey, platform::DefaultsValue{std::move(overrides)});
  }
  // Gives null unless there is exactly one window with exactly one terminal, so a result that is
  // not null also proves both counts.
  std::shared_ptr<TerminalView> onlyTerminal() const {
    const auto& windows = delegate->terminalWindows();
    return windows.size() == 1 && windows[0]->terminalViews().size() == 1 ? windows[0]->terminalViews()[0] : nullptr;
  }
};

// Two saved values that the engine cannot read make the launch report diagnostics. The test
// follows them to the sink and then checks which engine handles remain after the launch.
TEST(AppDelegateLaunch, DiagnosticsGoToStandardErrorBeforeTheEngineAppAndConfigurationsStayOwned) {
  Launch l;
  l.saveSetting("font-size", "lots");
  l.saveSetting("cursor-style", "sideways");
  l.delegate->applicationDidFinishLaunching();
  std::vector<std::string> ours;
  for (const std::string& line : l.diagnostics) {
    EXPECT_TRUE(line.starts_with("Plinket config: ")) << line;
    // This also checks the order: the sink appends its suffix after the newline, so a line
    // reported once the engine app exists would fail here.
    EXPECT_TRUE(line.ends_with("\n")) << line;
    // Diagnostics about other settings may be among the lines, so only those naming the two bad
    // settings are counted.
    if (line.find("font-size") != std::string::npos || line.find("cursor-style") != std::string::npos)
      ours.push_back(line);
  }
  EXPECT_EQ(ours.size(), 2u) << "one for each saved setting the engine cannot read";
  ASSERT_NE(l.delegate->plinket(), nullptr);
  // The engine carries the delegate as a raw pointer, the same kind that AppDelegate::wakeup
  // takes, so the delegate has to outlive the engine app.
  EXPECT_EQ(plinket_app_userdata(l.delegate->plinket()), l.delegate.get());
  // The runtime handle was freed at the end of launch; the clone lives on.
  ASSERT_NE(l.delegate->engineSettings().currentConfig(), nullptr);
  // The clone carries the diagnostics along with the settings, so its count equals the number of
  // lines the sink received.
  EXPECT_EQ(plinket_config_diagnostics_count(l.delegate->engineSettings().currentConfig()), l.diagnostics.size());
  EXPECT_NE(l.delegate->engineSettings().explicitConfig(), nullptr);
  EXPECT_NE(l.delegate->engineSettings().currentConfig(), l.delegate->engineSettings().explicitConfig());
  EXPECT_TRUE(l.commands->hasWindowSettings());
}

// The application is not active here, so the launch does all its work but leaves the first
// terminal owed instead of opening it.
TEST(AppDelegateLaunch, TheLaunchStartsEverythingAndAFirstLaunchOwesTheDefaultTerminal) {
  Launch l;
  const auto& downloads = l.delegate->sharedTerminalSettings()->remoteDownloadStore;
  const fs::path left = downloads->root() / "left";
  fs::create_directories(left);
  // The folder is made and recorded before the launch, so to the delegate it looks like something
  // an earlier run left behind.
  ASSERT_TRUE(downloads->remember(left));
  l.delegate->applicationDidFinishLaunching();
  EXPECT_FALSE(fs::exists(left)) << "the last run's remote downloads are removed";
  EXPECT_NE(l.commands->activity(), nullptr) << "automation started";
  EXPECT_TRUE(l.commands->hasWindowSettings());
  EXPECT_EQ(l.delegate->mainMenu().size(), 8u);
  EXPECT_TRUE(l.delegate->terminalWindows().empty()) << "nothing stored, nothing restored; inactive, no window yet";
  // The queue is ready although the default terminal is still owed: the one does not wait for the
  // other.
  EXPECT_TRUE(l.delegate->launchQueue().isReady());
  EXPECT_TRUE(l.delegate->pendingDefaultTerminal());
  EXPECT_TRUE(l.delegate->readyToOpenFiles());
}

// The session asks for a terminal in /usr and the queue for one in /. The order of the resulting
// directories shows which ran first, and their number shows that no default terminal was added.
TEST(AppDelegateLaunch, TheStoredSessionIsRestoredBeforeTheLaunchQueueStarts) {
  Launch l;
  TerminalSession stored;
  TerminalSession::Workspace workspace;
  workspace.canvas.columns.push_back({600, TerminalSession::Pane{TerminalSession::Terminal{"/usr"}}, std::nullopt});
  stored.groups.push_back({{workspace}, 0, std::nullopt, std::nullopt, std::nullopt});
  // Has to be stored before the launch, which loads the session once as it runs.
  ASSERT_TRUE(SessionStore(l.defaults).save(stored));
  TerminalLaunchRequest queued;
  queued.directory = "/";
  std::vector<std::string> outcomes;
  // Queued before the launch, when the queue has not started, so the callback waits until
  // applicationDidFinishLaunching.
  l.delegate->enqueueTerminalLaunch(queued, [&](TerminalLaunchQueue::Result result) {
    outcomes.push_back(result ? "created" : result.error().message);
  });
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(outcomes, std::vector<std::string>{"created"});
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal());
  std::vector<std::string> directories;
  for (const auto& window : l.delegate->terminalWindows())
    for (const auto& terminal : window->terminalViews()) directories.push_back(terminal->workingDirectory());
  // An assertion that stops the test, as front() on an empty vector is undefined.
  ASSERT_FALSE(directories.empty());
  EXPECT_EQ(directories.front(), "/usr") << "restored first, before the queued launch ran";
  // Looks through the terminals of all windows, so it does not matter whether the queued launch
  // got a window of its own.
  EXPECT_EQ(std::count(directories.begin(), directories.end(), "/"), 1);
  EXPECT_EQ(directories.size(), 2u) << "the restored window stands in for the default terminal";
}

TEST(AppDelegateLaunch, TheClientIdentifierIsMadeAndKeptInTheDefaults) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  ASSERT_TRUE(l.delegate->clientID());
  EXPECT_TRUE(ClientIdentity::isUUIDText(*l.delegate->clientID()));
  // The identifier is known to hold a value by now, so equality also proves that the key was
  // written.
  EXPECT_EQ(l.defaults->string(ClientIdentity::defaultsKey), l.delegate->clientID());
}

// The application is active, so a missing welcome cannot be one that waits for activation, and the
// pending flag shows that none was put off either.
TEST(AppDelegateLaunch, WithoutDefaultsNoClientIdentifierNorWelcome) {
  Launch l(false);
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_FALSE(l.delegate->clientID());
  EXPECT_EQ(l.otherWindowsShown(), 0u);
  EXPECT_FALSE(l.delegate->pendingWelcome());
}

TEST(AppDelegateLaunch, FilesOpenedBeforeLaunchAreAskedAboutOnceThenAsTheyArrive) {
  Launch l;
  l.application->confirms = false;
  for (const char* name : {"a.orvane", "b.orvane", "c.orvane"}) std::ofstream(l.home.path / name) << "font-size = 14\n";
  // Collects the titles afresh at each call. The alerts pile up over the test, so a later list
  // begins with the earlier questions.
  const auto questions = [&] {
    std::vector<std::string> titles;
    for (const auto& alert : l.application->alerts)
      if (alert.kind == "confirm") titles.push_back(alert.title);
    return titles;
  };
  // Before the launch the files are only held. Both are then named in a single question, in the
  // order they were given.
  l.delegate->openFiles({(l.home.path / "a.orvane").string(), (l.home.path / "b.orvane").string()});
  EXPECT_TRUE(questions().empty());
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(questions(), std::vector<std::string>{"Import settings from a.orvane, b.orvane?"});
  // After the launch there is nothing to wait for, so the question comes within this call, without
  // running the main loop.
  l.delegate->openFiles({(l.home.path / "c.orvane").string()});
  EXPECT_EQ(questions(),
            (std::vector<std::string>{"Import settings from a.orvane, b.orvane?", "Import settings from c.orvane?"}));
}

// An inactive launch owes two things, the welcome and the first terminal window. The first
// activation pays both and clears their flags.
TEST(AppDelegateLaunch, ABackgroundLaunchShowsTheWelcomeAtTheFirstActivation) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(l.otherWindowsShown(), 0u);
  EXPECT_TRUE(l.delegate->pendingWelcome()) << "a first launch welcomes";
  EXPECT_TRUE(l.delegate->terminalWindows().empty());
  l.application->active = true;
  l.delegate->applicationDidBecomeActive();
  // The second activation finds neither flag set, so the counts below stay at 1.
  l.delegate->applicationDidBecomeActive();
  EXPECT_EQ(l.otherWindowsShown(), 1u) << "the welcome, once";
  EXPECT_FALSE(l.delegate->pendingWelcome());
  EXPECT_EQ(l.delegate->terminalWindows().size(), 1u) << "the first window, owed since launch";
  EXPECT_NE(l.onlyTerminal(), nullptr);
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal());
}

TEST(AppDelegateLaunch, TheDefaultTerminalWaitsForQueuedLaunchesAndActivation) {
  // A queued launch that opens its window stands in for the default
  // terminal; one that fails leaves it owed, and it opens after.
  const struct {
    const char* directory;
    const char* outcome;
    // Null where the window is the default terminal, whose directory is not compared.
    const char* opened;
  } cases[] = {{"/usr", "created", "/usr"},
               {"/no/such/folder", "Working directory does not exist or is not a directory: /no/such/folder", nullptr}};
  for (const auto& c : cases) {
    Launch l;
    l.application->active = true;
    std::vector<std::string> outcomes;
    TerminalLaunchRequest queued;
    queued.directory = c.directory;
    l.delegate->enqueueTerminalLaunch(queued, [&](TerminalLaunchQueue::Result result) {
      outcomes.push_back(result ? "created" : result.error().message);
    });
    EXPECT_TRUE(outcomes.empty()) << "held until the launch starts the queue";
    l.delegate->applicationDidFinishLaunching();
    // Exactly one outcome for the request, already delivered when the launch returns.
    EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
    // Holds for both rows: in the first the one terminal is the queued one, in the second the
    // default terminal that opened after the failure.
    const auto terminal = l.onlyTerminal();
    ASSERT_NE(terminal, nullptr) << c.directory;
    if (c.opened) {
      EXPECT_EQ(terminal->workingDirectory(), c.opened);
    }
    EXPECT_FALSE(l.delegate->pendingDefaultTerminal()) << c.directory;
    l.delegate->applicationDidBecomeActive();
    EXPECT_EQ(l.delegate->terminalWindows().size(), 1u) << c.directory << ": owed once, opened once";
  }
}

// Slots count from 0 and titles from 1, so slot 1 reads "Launcher #2: build". An empty slot shows
// its number alone. The titles come from the saved launchers and need no launch.
TEST(AppDelegateLaunch, LauncherTitlesNameTheSavedLaunchers) {
  Launch l;
  std::vector<TerminalLauncher> launchers(TerminalLauncher::slotCount);
  launchers[1] = {"build", "make", ""};
  TerminalLauncher::save(launchers, l.defaults.get());
  EXPECT_EQ(l.delegate->launcherTitle(0), "Launcher #1");
  EXPECT_EQ(l.delegate->launcherTitle(1), "Launcher #2: build");
}

// The counterpart of the background launch: with the application active beforehand, nothing stays
// pending and no activation call is needed.
TEST(AppDelegateLaunch, AnActiveLaunchShowsTheWelcomeAndTheDefaultTerminalAtOnce) {
  Launch l;
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(l.otherWindowsShown(), 1u);
  EXPECT_FALSE(l.delegate->pendingWelcome());
  EXPECT_NE(l.onlyTerminal(), nullptr);
}

// Termination is run with a terminal and a preview open, so that the shutdown of both can be seen
// from outside before the engine handles are checked.
TEST(AppDelegateTerminate, WillTerminateFreesTheEngineAfterShuttingViewsDown) {
  Launch l;
  l.application->active = true;
  // Raw pointers that own nothing. Each fake goes to the caller that asked for a web view, so it
  // can be looked at only while that owner lives.
  std::vector<preview_view_test::FakeWebView*> webViews;
  l.commands->setWebViews([&](const platform::WebViewConfiguration&) {
    auto view = std::make_unique<preview_view_test::FakeWebView>();
    webViews.push_back(view.get());
    return view;
  });
  l.delegate->applicationDidFinishLaunching();
  // This shared pointer keeps the view alive past termination, so that its surface can still be
  // asked for and found null.
  const auto terminal = l.onlyTerminal();
  ASSERT_NE(terminal, nullptr);
  TerminalSession::Preview saved;
  saved.url = "https://example.com/";
  const auto preview = l.commands->makePreview(saved, SessionUUID::random(), false);
  ASSERT_NE(preview, nullptr);
  terminal->canvasView()->appendPreview(preview, 400, std::nullopt);
  ASSERT_EQ(webViews.size(), 1u);
  // Scripts may already have been removed while the preview was set up, so only a rise above this
  // number counts as closing.
  const int removals = webViews[0]->scriptRemovals;

  l.delegate->applicationWillTerminate();
  // Two levels: an empty outer optional means that the callback has not run, and a result that
  // tests false means that it ran with a failure. The main loop is not run in between, so the
  // answer has to come within the call.
  std::optional<TerminalLaunchQueue::Result> late;
  l.delegate->enqueueTerminalLaunch({}, [&](TerminalLaunchQueue::Result result) { late = std::move(result); });
  ASSERT_TRUE(late && !*late) << "a launch after termination fails at once";
  EXPECT_EQ(late->error(), (TerminalLaunchFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
  EXPECT_EQ(terminal->surface(), nullptr) << "the terminal was shut down";
  EXPECT_GT(webViews[0]->scriptRemovals, removals) << "the preview was closed";
  EXPECT_EQ(l.delegate->plinket(), nullptr);
  EXPECT_EQ(l.delegate->engineSettings().currentConfig(), nullptr);
  EXPECT_EQ(l.delegate->engineSettings().explicitConfig(), nullptr);
  EXPECT_TRUE(l.delegate->terminating());
  // Termination without a confirmed quit saves the current session once.
  EXPECT_EQ(l.storedGroups(), 1);
  // A tick queued after termination finds no engine app.
  AppDelegate::wakeup(l.delegate.get());
  MainLoop::runUntilIdle();
  EXPECT_FALSE(l.delegate->wakeupPending());
}

// One row of the quit alert table. With kind "" no alert is expected, and title, detail and action
// are not read.
struct QuitCase {
  const char* name;
  KeptOutputSetting::Mode mode;
  bool running;
  bool systemQuitting;
  // The alert shown: "" none, "confirm" or "question".
  const char* kind;
  const char* title;
  const char* detail;
  const char* action;
};

// In mode never an alert comes only for a running process, as a plain confirm. In mode ask an idle
// quit gets the question, but while the system itself is quitting the running case gets the plain
// confirm instead.
TEST(AppDelegateTerminate, TheQuitAlertFollowsTheModeAndTheProcesses) {
  using Mode = KeptOutputSetting::Mode;
  const QuitCase cases[] = {
      {"idle, never", Mode::never, false, false, "", "", "", ""},
      {"idle, ask", Mode::ask, false, false, "question", "Quit Orvane?",
       "Orvane restores your windows and workspaces when it reopens.", "Quit"},
      {"running, never", Mode::never, true, false, "confirm", "Quit Orvane?",
       "A process is still running in a terminal.", "Allow"},
      {"running, ask, log-out", Mode::ask, true, true, "confirm", "Quit Orvane?",
       "A process is still running in a terminal.", "Allow"},
  };
  for (const QuitCase& c : cases) {
    Launch l;
    l.application->active = true;
    l.application->quitting = c.systemQuitting;
    // The rows use just never and ask. A row with another mode would need its own text here, or it
    // would be stored as "ask".
    l.defaults->set(KeptOutputController::kModeKey, c.mode == Mode::never ? "never" : "ask");
    // A program that ran and ended leaves its terminal idle.
    if (!c.running) l.delegate->sharedTerminalSettings()->fallbackShell = "true";
    l.delegate->applicationDidFinishLaunching();
    const auto terminal = l.onlyTerminal();
    ASSERT_NE(terminal, nullptr) << c.name;
    // A program starts and ends in its own time, so the test waits for the state the row
    // describes. Quitting sooner could bring up the alert of the other state.
    ASSERT_TRUE(waitFor([&] { return terminal->needsCloseConfirmation() == c.running; })) << c.name;

    EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now) << c.name;
    // Tests for the empty string: its first character is the terminating zero.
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
    l.delegate->applicationWillTerminate();
    EXPECT_EQ(l.storedGroups(), 1) << c.name << ": nothing saved a second time";
  }
}

// Follows two terminals to the quit, one still open and one closed but held for Undo Close, each
// with a kept file. A checked box leaves the open one's file alone; an unchecked one leaves no
// file.
TEST(AppDelegateTerminate, TheQuitQuestionsCheckboxDecidesWhatOutputIsKept) {
  for (const bool checked : {false, true}) {
    Launch l;
    l.application->active = true;
    const fs::path program = l.home.path / "program.sh";
    // Prints "out" without a newline, so the history ends with just that, and then becomes a sleep
    // that keeps the process running.
    std::ofstream(program) << "printf out\nexec sleep 600\n";
    l.delegate->sharedTerminalSettings()->fallbackShell = "sh " + program.string();
    l.delegate->applicationDidFinishLaunching();
    const auto terminal = l.onlyTerminal();
    ASSERT_NE(terminal, nullptr);
    ASSERT_TRUE(waitFor([&] { return terminal->outputHistory(0).value_or("").ends_with("out"); }));
    // Kept files are named by the terminal's identifier, so parsing its text gives the key to look
    // the file up by.
    const auto live = *SessionUUID::parse(terminal->terminalID().text());
    // Puts older text in the file first. "old" does not contain "out", so finding "out" after the
    // quit proves that the quit wrote the terminal's current output.
    ASSERT_TRUE(l.kept->save("old\n", live, ScrollbackStore::Clock::now(), false));
    // A closed pane that Undo Close could bring back holds its output.
    l.delegate->paneCommands().split(*terminal, PLINKET_SPLIT_DIRECTION_DOWN);
    const auto views = l.delegate->terminalWindows().at(0)->terminalViews();
    ASSERT_EQ(views.size(), 2u);
    // Picks the pane that is not the first terminal, whichever place the split gave it in the
    // list.
    const auto closed = views[0] == terminal ? views[1] : views[0];
    ASSERT_TRUE(waitFor([&] { return closed->outputHistory(0).value_or("").ends_with("out"); }));
    const auto held = *SessionUUID::parse(closed->terminalID().text());
    l.delegate->closeTerminal(*closed);
    ASSERT_TRUE(l.kept->saved().contains(held)) << "the closed pane's output is kept for Undo Close";
    // The first value goes on with the quit, the second is how the checkbox is left.
    l.application->quitAnswer = {true, checked};
    // The program in the closed pane was still running, so closing it may have raised an alert of
    // its own. The quit's alert is counted from here.
    const size_t asked = l.application->alerts.size();

    EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    ASSERT_EQ(l.application->alerts.size(), asked + 1);
    // This is the state in which the box was offered, not the answer. It is true in the round that
    // answers false as well, since each round starts with no stored choice.
    EXPECT_TRUE(l.application->alerts.at(asked).checked) << "preset from the stored choice (true when absent)";
    EXPECT_EQ(l.defaults->boolean(KeptOutputController::kQuitChoiceKey), checked);
    EXPECT_EQ(l.delegate->keptOutput().restoresAtQuit(), checked);
    if (checked) {
      EXPECT_EQ(l.kept->saved(), std::set<SessionUUID>{live}) << "the held terminal's file goes";
      EXPECT_NE(l.kept->history(live).value_or("").find("out"), std::string::npos)
          << "the live terminal's output is kept";
    } else {
      EXPECT_TRUE(l.kept->saved().empty());
    }
  }
}

// The session saved at quit is the one the answer finds: a window opened
// while the question waited is restored next time too.
TEST(AppDelegateTerminate, TheSessionSavedAtQuitHoldsWhatOpenedWhileAsking) {
  for (const char* mode : {"ask", "always"}) {
    Launch l;
    l.defaults->set(KeptOutputController::kModeKey, mode);
    l.application->active = true;
    const fs::path program = l.home.path / "program.sh";
    // The program keeps running, which is what brings up an alert in mode "always" too.
    std::ofstream(program) << "exec sleep 600\n";
    l.delegate->sharedTerminalSettings()->fallbackShell = "sh " + program.string();
    l.delegate->applicationDidFinishLaunching();
    const auto terminal = l.onlyTerminal();
    ASSERT_NE(terminal, nullptr) << mode;
    ASSERT_TRUE(waitFor([&] { return terminal->needsCloseConfirmation(); })) << mode;
    // Runs while the alert is open. The launch opened one window and this adds a second, so a
    // session taken before the question would store 1 group instead of 2.
    l.application->whileAsking = [&] { l.delegate->windowMaker().newWindow(); };
    EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now) << mode;
    EXPECT_EQ(l.application->alerts.size(), 1u) << mode;
    EXPECT_EQ(l.storedGroups(), 2) << mode;
  }
}

// No mode is stored, and the quit still asks, as the cancel reply shows. Cancelling stores no
// session, and the unchecked box that came with the answer is not remembered.
TEST(AppDelegateTerminate, ACancelledQuitChangesNothing) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  l.application->quitAnswer = {false, false};
  EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::cancel);
  EXPECT_EQ(l.storedGroups(), -1);
  EXPECT_FALSE(l.delegate->terminating());
  EXPECT_TRUE(l.delegate->keptOutput().restoresAtQuit());
  // Looks for the key itself, since restoresAtQuit gives true both for a stored true and for no
  // stored choice.
  EXPECT_FALSE(l.defaults->object(KeptOutputController::kQuitChoiceKey).has_value());
}

// The first window has its own terminal and an appended one, the second window has one, which
// makes the 3 calls expected below.
TEST(AppDelegateLaunch, ResigningActiveTakesTheFocusFromEveryTerminal) {
  RealDesk d;
  auto a = d.window();
  d.append(*a->activeCanvasView());
  d.window();
  d.application->active = true;
  // Made after the windows, so focus calls from opening them are not in the count.
  CallRecorder recorder;
  d.delegate->applicationDidResignActive();
  const auto focus = recorder.named("focus");
  ASSERT_EQ(focus.size(), 3u) << "each terminal of each window";
  for (const Call& call : focus) EXPECT_EQ(call.c, 0u);
  d.delegate->keyboardChanged();  // reaches the real engine app without harm
}

// A reopen with no terminal window makes one. A hidden window still counts as there, so the second
// reopen shows it again and adds none.
TEST(AppDelegateReopen, FrontsTheActiveTerminalWindowOrOpensOne) {
  Launch l;
  l.delegate->applicationDidFinishLaunching();
  ASSERT_TRUE(l.delegate->terminalWindows().empty());
  EXPECT_TRUE(l.delegate->applicationShouldHandleReopen());
  ASSERT_EQ(l.delegate->terminalWindows().size(), 1u) << "opened one";
  auto& window = dynamic_cast<TerminalWindow&>(*l.delegate->terminalWindows()[0]);
  window.orderOut();
  ASSERT_FALSE(window.isVisible());
  EXPECT_TRUE(l.delegate->applicationShouldHandleReopen());
  EXPECT_EQ(l.delegate->terminalWindows().size(), 1u);
  EXPECT_TRUE(window.isVisible()) << "brought to the front";
  EXPECT_TRUE(window.isKeyWindow());
}

// Checks the order in which the front window is chosen: the key window, the main window, the last
// one to become key, the last visible one, and then the last in the list. A window outside the
// list is passed over at its step.
TEST(AppDelegateReopen, TheFrontTerminalWindowFallsThroughKeyMainLastKeyAndVisible) {
  RealDesk d;
  auto a = d.window();
  auto b = d.window();
  auto c = d.window();
  auto stray = d.window();
  d.delegate->registry().remove(*stray);  // not in the list
  const auto hide = [](const std::shared_ptr<TerminalWindow>& w) { dynamic_cast<TerminalWindow&>(*w).orderOut(); };
  hide(c);
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), b) << "the last visible one";
  hide(b);
  // All three are hidden now, so the choice falls back to the end of the list.
  hide(a);
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), c) << "the last one, visible or not";
  // Being the last key window is enough, even though this one is hidden.
  d.delegate->windowDidBecomeKey(a);
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), a);
  d.application->main = b;
  // A settings window as key: the desktop gives no terminal window for it.
  d.application->key = nullptr;
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), b)
      << "a settings window as key falls through to the main window";
  d.application->key = stray;
  d.application->main = nullptr;
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), a) << "a window outside the list does not count";
  d.application->key = c;
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), c);
  // With the list empty, neither the desktop's key window nor the remembered last key window is
  // given back.
  for (const auto& w : {a, b, c}) d.delegate->registry().remove(*w);
  EXPECT_EQ(d.delegate->registry().activeTerminalWindow(), nullptr);
  // Puts all four windows back in the list, the stray one too, before the desk is torn down.
  for (const auto& w : {a, b, c, stray}) d.delegate->registry().add(w);
}

}  // namespace
}  // namespace orvane

// ---- At the update service's boundary ----
// The install tree's update service fetches and installs from the network:
// the real commands start a stand-in in its place.
namespace orvane {
namespace {

using namespace testing;

// Fetches nothing and counts the calls instead. It says that checking is possible at all times, so
// a check that does not arrive was held back by the caller.
class StandInUpdates final : public UpdateService {
 public:
  bool relaunching = false;
  int checks = 0;
  int presented = 0;
  bool canCheckForUpdates() const override { return true; }
  bool isRelaunchingForUpdate() const override { return relaunching; }
  void checkForUpdates() override { ++checks; }
  void presentDeferredUpdate() override { ++presented; }
};

struct UpdatingLaunch : Launch {
  std::shared_ptr<StandInUpdates> updates = std::make_shared<StandInUpdates>();
  UpdatingLaunch() { commands->setUpdateService(updates); }
};

TEST(AppDelegateLaunch, CheckForUpdatesNeedsTheUpdateService) {
  // An install tree whose feed has no signing key has no update service:
  // nothing asks its feed.
  platform::updater_test::LoopbackServer feed(platform::updater_test::LoopbackServer::http(200, ""), 1);
  Launch l;
  // Lays out an install tree in the private home. The bundle is located from the path bin/orvane,
  // though no such file is made, and its information is in share/orvane.
  const fs::path root = l.home.path / "opt/orvane";
  fs::create_directories(root / "share/orvane");
  std::ofstream(root / "share/orvane/Info.json") << "{\"SUFeedURL\": \"" << feed.url() << "\"}\n";
  l.commands->setBundle(platform::Bundle::at((root / "bin/orvane").string()));
  l.delegate->applicationDidFinishLaunching();
  l.delegate->checkForUpdates();
  // Lets queued work run first, so that a request which was merely put off would show up at the
  // feed.
  MainLoop::runUntilIdle();
  EXPECT_TRUE(feed.requests().empty());

  // A second launch beside the first, which is still alive. Its window count starts after the
  // first one's windows, and it is destroyed before it.
  UpdatingLaunch u;
  u.delegate->applicationDidFinishLaunching();
  u.delegate->checkForUpdates();
  EXPECT_EQ(u.updates->checks, 1);
}

// Unlike the welcome, this is not a one-time matter: two activations hand it on twice, and the
// service decides whether there is anything to show.
TEST(AppDelegateLaunch, EachActivationPresentsADeferredUpdate) {
  UpdatingLaunch l;
  l.delegate->applicationDidFinishLaunching();
  EXPECT_EQ(l.updates->presented, 0) << "not while inactive";
  l.application->active = true;
  l.delegate->applicationDidBecomeActive();
  l.delegate->applicationDidBecomeActive();
  EXPECT_EQ(l.updates->presented, 2);
}

// An update found while a question was open is offered once the question
// has gone, not only at the next activation.
TEST(AppDelegateLaunch, AQuestionEndingPresentsADeferredUpdate) {
  UpdatingLaunch l;
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  MainLoop::runUntilIdle();
  // The launch was an active one and may have presented already, so the test counts on from this
  // number.
  const int before = l.updates->presented;
  platform::Alert question;
  question.messageText = "Set Title";
  question.buttons = {"OK", "Cancel"};
  question.runModal();
  EXPECT_EQ(l.updates->presented, before) << "not while the question's own turn runs";
  // The offer is queued on the main loop when the question ends, so it comes here and not inside
  // runModal.
  MainLoop::runUntilIdle();
  EXPECT_EQ(l.updates->presented, before + 1);
}

// Coming back to the application refreshes what the open settings window
// says of notifications: the desktop's server started meanwhile.
TEST(AppDelegateNotifications, BecomingActiveRefreshesTheSettingsWindowsAuthorization) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a session bus";
  Launch l;
  l.application->active = true;
  l.delegate->applicationDidFinishLaunching();
  l.delegate->showSettings();
  SettingsPanesModel* panes = l.delegate->settingsPanes();
  ASSERT_NE(panes, nullptr);
  panes->refreshNotificationAuthorization();  // as its pane does when it shows
  // The answer comes over the session bus and not within the call, so the test runs the loop until
  // it arrives. The denied state is the starting point that the last check has to move away from.
  ASSERT_TRUE(platform::sessionBusTestRunUntil(
      [&] { return panes->notificationAuthorization() == NotificationAuthorization::denied; }))
      << "without a server nothing can be shown";

  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start());
  // The application's flag changes before the delegate is told, in both directions, so a delegate
  // that reads the flag during the call sees the new state.
  l.application->active = false;
  l.delegate->applicationDidResignActive();
  l.application->active = true;
  l.delegate->applicationDidBecomeActive();
  // The test does not ask for a refresh again after the server started, so the new state has to
  // come from becoming active.
  EXPECT_TRUE(platform::sessionBusTestRunUntil(
      [&] { return panes->notificationAuthorization() == NotificationAuthorization::authorized; }));
}

// With an update about to relaunch, the title and the action are the same in all rows. The mode
// still decides between question and confirm, and the detail mentions a running process only where
// there is one.
TEST(AppDelegateTerminate, BeforeAnUpdateRelaunchTheQuitAlertSaysSo) {
  using Mode = KeptOutputSetting::Mode;
  const struct {
    const char* name;
    Mode mode;
    bool running;
    const char* kind;
    const char* detail;
  } cases[] = {
      {"running, always", Mode::always, true, "confirm",
       "A process is still running in a terminal. Running terminal processes will end; Orvane restores your "
       "windows and workspaces after relaunching."},
      {"idle, ask", Mode::ask, false, "question", "Orvane restores your windows and workspaces after relaunching."},
      {"running, ask", Mode::ask, true, "question",
       "A process is still running in a terminal. Running terminal processes will end; Orvane restores your "
       "windows and workspaces after relaunching."},
  };
  for (const auto& c : cases) {
    UpdatingLaunch l;
    l.updates->relaunching = true;
    l.defaults->set(KeptOutputController::kModeKey, c.mode == Mode::ask ? "ask" : "always");
    l.application->active = true;
    // A program that ends at once gives the idle row; the other rows keep the fixture's long
    // sleep.
    if (!c.running) l.delegate->sharedTerminalSettings()->fallbackShell = "true";
    l.delegate->applicationDidFinishLaunching();
    const auto terminal = l.onlyTerminal();
    ASSERT_NE(terminal, nullptr) << c.name;
    ASSERT_TRUE(waitFor([&] { return terminal->needsCloseConfirmation() == c.running; })) << c.name;

    EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now) << c.name;
    ASSERT_EQ(l.application->alerts.size(), 1u) << c.name;
    const auto& alert = l.application->alerts[0];
    EXPECT_EQ(alert.kind, c.kind) << c.name;
    EXPECT_EQ(alert.title, "Install Update and Relaunch Orvane?") << c.name;
    EXPECT_EQ(alert.detail, c.detail) << c.name;
    EXPECT_EQ(alert.action, "Install and Relaunch") << c.name;
    EXPECT_TRUE(l.delegate->terminating()) << c.name;
  }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(AppDelegateTerminate, ADelegateWithNothingJoinedQuitsCleanly) {
  // Never launched: no engine app and no settings store, and so no window
  // either, as none opens without the engine.
  Launch l(false);
  // The folder exists, so it is the missing engine and not a bad directory that makes the result
  // null.
  EXPECT_EQ(l.delegate->windowMaker().terminalWindow(nullptr, l.home.path.string(), std::nullopt, std::nullopt, std::nullopt,
                                       false, true),
            nullptr);
  EXPECT_EQ(l.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
  EXPECT_TRUE(l.application->alerts.empty());
  // Called directly, because the fixture's destructor leaves termination out when there is no
  // engine app.
  l.delegate->applicationWillTerminate();
  EXPECT_TRUE(l.delegate->terminating());
  // The folder for kept output is not even created when there is nothing to put in it.
  EXPECT_FALSE(fs::exists(l.kept->directory())) << "nothing kept";
}

}  // namespace
}  // namespace orvane
