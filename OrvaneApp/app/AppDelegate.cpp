// The delegate's construction, the engine's callback record and the paced
// tick. Launch, termination and engine actions live in the AppDelegate*.cpp
// files beside this one; the clipboard callbacks are EngineClipboard's.
#include "OrvaneApp/app/AppDelegate.h"

#include <algorithm>
#include <cstdio>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/terminal/EngineClipboard.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchDuration;
using platform::DispatchQueue;

namespace {

// Kept output of a delegate made without a store: nothing is kept.
class NoKeptOutputStore final : public KeptOutputStore {
 public:
  // Discards the output without an error, so callers need no separate path for a delegate without
  // a store.
  void save(const std::string&, const std::string&, std::chrono::system_clock::time_point, bool) override {}
  void remove(const std::string&) override {}
  void purge(const std::set<std::string>&) override {}
  // No value is the honest answer here, since save kept nothing.
  std::optional<std::string> prepared(const std::string&) override { return std::nullopt; }
};

// The one delegate's application, for the type-level alerts.
std::weak_ptr<DelegateApplication>& alertApplication() {
  // A function-local static, built on first use. It is weak, so it does not keep the application
  // alive, and making another delegate replaces it.
  static std::weak_ptr<DelegateApplication> application;
  return application;
}

}  // namespace

// Gives a yes or no to the clipboard code, which holds it as a plain function with no delegate
// attached. When the application is gone the answer is false, so the request is refused.
bool AppDelegate::confirm(const std::string& message, const std::string& detail) {
  auto application = alertApplication().lock();
  return application && application->confirm(message, detail, "Allow", nullptr);
}

// The two later steps run once a shared pointer owns the object. Inside the constructor
// weak_from_this is still empty and shared_from_this throws, so code that needs either belongs
// here or later.
std::shared_ptr<AppDelegate> AppDelegate::make(Parts parts) {
  std::shared_ptr<AppDelegate> delegate(new AppDelegate(std::move(parts)));
  delegate->makeQueryAnswers();
  delegate->makeSettingsWindow();
  return delegate;
}

// Wires the helper objects to each other and to the commands through callbacks. Those that capture
// this read members such as plinket_ and restoringSession_ when they are called, so they see
// current values and not the ones at construction. Those that reach the application directly hold
// it weakly and give null or do nothing once it is gone.
AppDelegate::AppDelegate(Parts parts)
    : environment_(std::move(parts.environment)),
      application_(std::move(parts.application)),
      commands_(std::move(parts.commands)),
      keptShared_(std::make_shared<KeptOutputShared>()),
      iconDesktop_(std::move(parts.iconDesktop)),
      bundle_(std::move(parts.bundle)) {
  // The built-in table until the user's is loaded at launch.
  shortcuts_ = std::make_shared<ShortcutMenuShortcuts>(ShortcutSettings());
  // The empty store stands in for a missing one, so the shared state starts out with a store that
  // can be called.
  keptShared_->scrollback = parts.scrollback ? std::move(parts.scrollback) : std::make_shared<NoKeptOutputStore>();
  // Uses the member because parts.application has already been moved from.
  alertApplication() = application_;
  EngineClipboard::confirmation() = &AppDelegate::confirm;
  // The engine's standard clipboard is the environment's, taken once.
  if (!EngineClipboard::pasteboard()) EngineClipboard::setPasteboard(AppEnvironment::current().pasteboard);
  // The line is written by its length, since a string_view need not end in a null byte. No newline
  // is added, so the caller supplies it.
  diagnosticsSink_ = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); };
  std::weak_ptr<DelegateApplication> application = application_;
  registry_->keyWindow = [application] {
    auto app = application.lock();
    return app ? app->keyWindow() : nullptr;
  };
  // A registry synchronization may have changed what the session holds, so it leads to a scheduled
  // save.
  registry_->synchronized = [this] { scheduleSessionSave(); };
  registry_->mainWindow = [application] {
    auto app = application.lock();
    return app ? app->mainWindow() : nullptr;
  };
  // Asked for at each use, so a new pane is sized by the configuration then in force.
  newPaneSize_.configuration = [this] { return engineSettings_.currentConfig(); };
  // The explicit return type hands out a reference; a deduced one would copy the whole memory of
  // cell widths.
  newPaneSize_.cellWidths = [this]() -> const CellWidthMemory& { return terminalSettings().cellWidths; };
  newPaneSize_.mainScreenScale = [application] {
    auto app = application.lock();
    return app ? app->mainScreenScale() : std::nullopt;
  };
  // A preview made by command gets a fresh random identity and is not deferred. The caller then
  // has to place it, because the opening event is recorded only for a pane found on a canvas.
  previewCommands_->makePreview = [this](const TerminalSession::Preview& saved) {
    return commands_->makePreview(saved, SessionUUID::random(), false);
  };
  previewCommands_->columnWidth = [this](double zoom, const TerminalCanvasView& canvas) {
    return newPaneSize_.newColumnWidth(static_cast<int>(newPaneSize_.newPreviewColumns()), zoom, &canvas);
  };
  previewCommands_->beep = [application] {
    if (auto app = application.lock()) app->beep();
  };
  previewCommands_->alert = [application](const std::string& title, const std::string& message,
                                          platform::Window* parent) {
    if (auto app = application.lock()) app->alert(title, message, {"OK"}, parent);
  };
  // A placed preview can cover terminals or uncover them, so the window works out their occlusion
  // again.
  previewCommands_->placed = [this](TerminalWindow& window) { window.updateTerminalOcclusion(); };
  engineActions_->newWindow = [this] { windowMaker_->newWindow(); };
  engineActions_->newWorkspace = [this](TerminalWindow& window) {
    workspaceCommands_->add(window, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
  };
  engineActions_->closeWorkspace = [this](const std::shared_ptr<DelegateWorkspace>& workspace,
                                          TerminalWindow& window) { closeWorkspace(workspace, window, true, true); };
  engineActions_->split = [this](TerminalView& terminal, plinket_action_split_direction_e direction) {
    paneCommands_.split(terminal, direction);
  };
  engineActions_->layoutChanged = [this](TerminalWindow& window) { window.updateTerminalOcclusion(); };
  engineActions_->closeWindow = [this](const std::shared_ptr<TerminalWindow>& window) { closeTerminals({window}); };
  engineActions_->cyclePanes = [this] { return hostSettings_.cycleWindowPanes(); };
  workspaceCommands_->closeWorkspace = [this](const std::shared_ptr<DelegateWorkspace>& workspace,
                                              TerminalWindow& window) { closeWorkspace(workspace, window, true, true); };
  workspaceCommands_->newWindow = [this](TerminalWindow& inheriting) { return windowMaker_->window(&inheriting); };
  workspaceCommands_->moved = [this] { registry_->synchronizeFocus(); };
  // The engine handle can be null, and without it no terminal can be made. The window and pane
  // commands are given the same test.
  workspaceCommands_->canMakeTerminals = [this] { return plinket_ != nullptr; };
  workspaceCommands_->constructCanvas = [this](TerminalWindow& window) { return commands_->constructCanvas(window); };
  // Passes on the launch command and the identifiers that a new workspace may carry. The pane
  // commands' version further down gives just the frame, directory and zoom.
  workspaceCommands_->makeTerminal = [this](platform::Rect frame, const std::string& directory, double zoom,
                                            std::optional<std::string> launchCommand,
                                            std::optional<std::string> launcherCompletionID,
                                            std::optional<std::string> terminalID) {
    return terminalMaker_->terminal(frame, directory, zoom, std::move(launchCommand),
                                    std::move(launcherCompletionID), std::move(terminalID));
  };
  workspaceCommands_->directory = [this](const std::optional<std::string>& explicitDirectory,
                                         const std::optional<std::string>& inherited) {
    return newWorkspaceDirectory(explicitDirectory, inherited);
  };
  workspaceCommands_->openWindow = [this] { windowMaker_->newWindow(); };
  workspaceCommands_->changed = [this] { scheduleSessionSave(); };
  windowCommands_->renamed = [this](TerminalWindow&) { scheduleSessionSave(); };
  terminalMaker_->canMakeTerminals = [this] { return plinket_ != nullptr; };
  terminalMaker_->construct = [this](platform::Rect frame, const std::string& directory,
                                     const std::string& id) {
    return commands_->constructTerminalView(frame, directory, id);
  };
  terminalMaker_->inactiveDimming = [this] { return commands_->inactiveDimming(); };
  // The flag is read at each call, so terminals made during a restore can be told apart from those
  // the user opens later.
  terminalMaker_->restoring = [this] { return restoringSession_; };
  terminalMaker_->changed = [this] { scheduleSessionSave(); };
  terminalMaker_->directoryChanged = [this](TerminalView& terminal) { directoryChanges_->changed(terminal); };
  terminalMaker_->focusedInKeyWindow = [this](TerminalView& terminal) {
    commands_->recordPaneFocus(terminal);
  };
  terminalMaker_->closeRequested = [this](TerminalView& terminal, bool confirm) {
    closePane(terminal, confirm, false);
  };
  // A surface that comes up ends the preserving of a failed session. The pane's opening is
  // recorded here, once its surface exists, and without an actor.
  terminalMaker_->surfaceReady = [this](TerminalView& terminal) {
    preservingFailedSession_ = false;
    commands_->recordAppPaneEvent("pane.opened", terminal, nullptr);
  };
  // Whether the terminal was made during a restore is passed along, because the flag may have
  // changed by the time the failure arrives.
  terminalMaker_->surfaceFailed = [this](TerminalView& terminal, bool madeWhileRestoring) {
    surfaceFailed(terminal, madeWhileRestoring);
  };
  windowMaker_->canMakeWindows = [this] { return plinket_ != nullptr; };
  // Until window settings exist this returns null instead of a window, so the maker has to cope
  // with getting none.
  windowMaker_->construct = [this](platform::Rect frame) {
    return commands_->hasWindowSettings() ? commands_->constructTerminalWindow(frame) : nullptr;
  };
  windowMaker_->chrome = [this] { return commands_->chromeSettings(); };
  windowMaker_->restoring = [this] { return restoringSession_; };
  windowMaker_->activate = [application] {
    if (auto app = application.lock()) app->activateIgnoringOtherApps();
  };
  windowMaker_->workspacesChanged = [this] { scheduleSessionSave(); };
  windowMaker_->workspaceActivity = [this](const std::string& kind,
                                           const std::shared_ptr<DelegateWorkspace>& workspace) {
    // The pointer passed below refers to this local optional, so it is valid only until the
    // callback returns. Without an actor it is null.
    const std::optional<std::any> actor = commands_->queryActor();
    commands_->recordWorkspaceEvent(kind, *workspace, actor ? &*actor : nullptr, true, "");
  };
  // An arrangement is recorded as a layout change with no actor, unlike the workspace activity
  // above.
  windowMaker_->workspaceArranged = [this](const std::shared_ptr<DelegateWorkspace>& workspace) {
    commands_->recordWorkspaceEvent("layout.changed", *workspace, nullptr, false, "arrange");
  };
  windowMaker_->closeWorkspace = [this](const std::shared_ptr<DelegateWorkspace>& workspace,
                                        TerminalWindow& window) { closeWorkspace(workspace, window, true, true); };
  paneCommands_.canMakeTerminals = [this] { return plinket_ != nullptr; };
  paneCommands_.makeTerminal = [this](platform::Rect frame, const std::string& directory, double zoom) {
    return terminalMaker_->terminal(frame, directory, zoom);
  };
  paneCommands_.startingDirectory = [this] { return commands_->startingDirectory(); };
  paneCommands_.beep = [application] {
    if (auto app = application.lock()) app->beep();
  };
  // A change of panes alters both what is visible and what a saved session has to contain, so both
  // are brought up to date.
  paneCommands_.panesChanged = [this](TerminalWindow& window) {
    window.updateTerminalOcclusion();
    scheduleSessionSave();
  };
  paneCommands_.cyclePanes = [this] { return hostSettings_.cycleWindowPanes(); };
  paneCommands_.closeTerminal = [this](TerminalView& terminal) { closeTerminal(terminal); };
  paneCommands_.closePreview = [this](DelegatePane& preview) { closePreviewPane(preview); };
  // The controller is fetched through a callback and not created here, because making it calls
  // shared_from_this, which throws while the constructor runs.
  closedItems_.keptOutput = [this]() -> KeptOutputController& { return keptOutput(); };
  // Returns a reference, so what the host settings write lands in the delegate's own settings and
  // not in a copy.
  hostSettings_.terminalSettings = [this]() -> TerminalSettings& { return terminalSettings(); };
  hostSettings_.applyIcon = [this](AppIcon icon) {
    // A delegate made without an icon desktop skips the icon change.
    if (iconDesktop_) appIconApply(icon, appIconImages(), bundle_, false, *iconDesktop_);
  };
  hostSettings_.chromeWidthChanged = [this](int points) { commands_->setCanvasChromeWidth(points); };
  hostSettings_.chromeColorChanged = [this] { commands_->refreshGoToChromeColor(); };
  // Recording and saving are separate callbacks: this one reports the alias event with its actor,
  // while stored schedules the session save.
  paneAliases_->changed = [this](DelegatePane& pane) {
    const std::optional<std::any> actor = commands_->queryActor();
    commands_->recordPaneEvent("pane.alias", pane, actor ? &*actor : nullptr);
  };
  paneAliases_->stored = [this](DelegatePane&) { scheduleSessionSave(); };
  paneAliases_->alert = [application](const std::string& title, const std::string& message,
                                      platform::Window* parent) {
    if (auto app = application.lock()) app->alert(title, message, {"OK"}, parent);
  };
  engineSettings_.app = [this] { return plinket_; };
  // Null stands for no particular window, which selects the application-wide settings.
  engineSettings_.windowSettings = [this] { return commands_->windowSettings(nullptr); };
  engineSettings_.displayOptions = [this] { return commands_->accessibilityOptions(); };
  engineSettings_.terminalSettings = [this]() -> TerminalSettings& { return terminalSettings(); };
  engineSettings_.loadSaved = [this] { return loadExplicitConfig(); };
  // Carries each applied configuration on to the updater, so a changed update mode or channel
  // takes effect without a restart.
  engineSettings_.applied = [this](plinket_config_t runtime) { commands_->updateSettingsChanged(runtime); };
  directoryChanges_->report = [this](TerminalView& terminal) {
    commands_->recordTerminalEvent("pane.directory", terminal);
  };
  windowGeometry_.restoring = [this] { return restoringSession_; };
  // Frame changes go through the same scheduled save as the other session changes.
  windowGeometry_.frameChanged = [this] { scheduleSessionSave(); };
  lastWindowPreferences_.restoring = [this] { return restoringSession_; };
  lastWindowPreferences_.changed = [this] { scheduleSessionSave(); };
}

AppDelegate::~AppDelegate() = default;

// Makes the controller on first use and returns the same one afterwards. The user's quit choice is
// read at that moment and passed in once.
KeptOutputController& AppDelegate::keptOutput() {
  if (!keptOutput_) {
    const bool restores = KeptOutputController::quitChoice(environment_.defaults.get());
    // The delegate acts as the controller's host, so it must already be owned by a shared pointer
    // when this is first called.
    std::shared_ptr<KeptOutputHost> host = shared_from_this();
    keptOutput_ = KeptOutputController::make(keptShared_, restores, host);
  }
  return *keptOutput_;
}

// Fills in the callback record for the engine. The braces clear the fields that are not set here,
// and the clipboard code installs its own callbacks.
plinket_host_runtime_s AppDelegate::hostRuntime() {
  plinket_host_runtime_s runtime{};
  // A raw pointer that comes back in the callbacks. It keeps nothing alive, so the delegate has to
  // outlive the engine's use of this record.
  runtime.userdata = this;
  runtime.wakeup_cb = &AppDelegate::wakeup;
  runtime.action_cb = &AppDelegate::actionCallback;
  EngineClipboard::install(runtime);
  runtime.close_surface_cb = &AppDelegate::closeSurfaceCallback;
  return runtime;
}

// The entry for the engine's wake-ups. It does no engine work itself: it sets an atomic flag and
// queues a tick on the main queue, so a burst of calls costs one tick.
void AppDelegate::wakeup(void* userdata) {
  if (userdata == nullptr) return;
  auto* delegate = static_cast<AppDelegate*>(userdata);
  // One tick queued or resting serves every wake-up until it starts.
  if (delegate->wakeupPending_.exchange(true, std::memory_order_acq_rel)) return;
  delegate->queueTick();
}

void AppDelegate::queueTick() {
  // Captured weakly, so a tick still queued when the delegate goes away does nothing.
  DispatchQueue::main().async([weak = weak_from_this()] {
    if (auto delegate = weak.lock()) delegate->tick();
  });
}

// Runs the engine once, or puts the run off while the rest after a slow tick lasts.
void AppDelegate::tick() {
  // During a rest the tick is queued again for its end, and wakeupPending_ stays true. Wake-ups
  // that arrive meanwhile therefore add no ticks of their own, and the postponed one serves them
  // all.
  if (tickRestsUntil_ && platform::dispatchNow() < *tickRestsUntil_) {
    platform::dispatchAt(DispatchQueue::main(), *tickRestsUntil_, [weak = weak_from_this()] {
      if (auto delegate = weak.lock()) delegate->tick();
    });
    return;
  }
  // Before the engine runs, so that a wake-up during the tick queues another.
  wakeupPending_.store(false, std::memory_order_release);
  // Checked after the flag is cleared. Returning earlier would leave it set, and later wake-ups
  // would queue nothing.
  if (plinket_ == nullptr) return;
  const platform::DispatchInstant t0 = platform::dispatchNow();
  engineTick_(plinket_);
  const platform::DispatchInstant t1 = platform::dispatchNow();
  const DispatchDuration d = t1 - t0;
  // A tick at or below the threshold clears the rest, so the next one may run at once.
  if (d <= kTickRestThreshold) {
    tickRestsUntil_.reset();
  } else {
    // The rest is half the time the tick took, capped at kTickRestLimit and counted from the
    // tick's end. If 40 ms is over the threshold, the next tick waits 20 ms, or the limit if that
    // is shorter, which leaves the main queue time for other work.
    tickRestsUntil_ = t1 + std::min<DispatchDuration>(d / 2, kTickRestLimit);
  }
}

}  // namespace orvane
