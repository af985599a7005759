// The delegate's launch sequence, its answers to activation and reopening,
// and the quit and termination sequences. The order of the steps matters:
// the engine app is made only after the configuration diagnostics are out,
// the session is saved before `terminating` is set (the saver stores only
// before), and terminal views are shut down before the engine app is freed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/WindowRequest.h"
#include "OrvaneApp/automation/ClientIdentity.h"
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/window/SessionCapture.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowSidebarView.h"

namespace orvane {

namespace {

constexpr std::string_view kQuitTitle = "Quit Orvane?";
constexpr std::string_view kRelaunchTitle = "Install Update and Relaunch Orvane?";
constexpr std::string_view kProcessRuns = "A process is still running in a terminal.";
constexpr std::string_view kRestores = "Orvane restores your windows and workspaces when it reopens.";
constexpr std::string_view kRestoresAfterRelaunch = "Orvane restores your windows and workspaces after relaunching.";

// Used where launch cannot go on. The precision argument bounds the print because a string_view
// need not end in a null character.
[[noreturn]] void fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace

void AppDelegate::writeDiagnostics(plinket_config_t config) {
  const uint32_t count = plinket_config_diagnostics_count(config);
  for (uint32_t i = 0; i < count; ++i) {
    // A diagnostic without a message still gets its line, with nothing after the prefix.
    const plinket_diagnostic_s diagnostic = plinket_config_get_diagnostic(config, i);
    diagnosticsSink_(fmt::format("Plinket config: {}\n", diagnostic.message != nullptr ? diagnostic.message : ""));
  }
  // Saved settings that were refused follow under the same prefix, so both kinds read as one list.
  for (const std::string& refused : commands_->refusedSavedSettings())
    diagnosticsSink_(fmt::format("Plinket config: {}\n", refused));
}

// Runs once, as one fixed sequence. Without a defaults store the client identity, the icon and the
// welcome window are skipped and the rest still runs. The default terminal, the welcome window and
// opened files each wait behind a flag, because the application may not be active yet or files may
// arrive early.
void AppDelegate::applicationDidFinishLaunching() {
  AppCommands& c = *commands_;
  const bool hasDefaults = environment_.defaults != nullptr;
  c.reportSaveFailures();
  if (hasDefaults) clientID_ = ClientIdentity::loadOrCreate(*environment_.defaults);
  c.removeRemoteDownloads();
  if (hasDefaults) applyAppIcon();
  c.startAutomation();
  plinket_config_t saved = c.loadSavedConfig();
  c.loadShortcuts();
  // This configuration serves the window settings, the diagnostics, the engine app and the update
  // service, and is freed as the method's last step.
  plinket_config_t runtime = engineSettings_.start(saved);
  c.makeWindowSettings(runtime);
  hostSettings_.load(environment_.defaults.get());
  c.loadDirectoryStore();
  // A setting given by the environment wins over the stored one.
  keptOutput().apply(environment_.outputRestoration.value_or(KeptOutputController::load(environment_.defaults.get())),
                     true);
  asksQuitQuestion_ = true;
  c.startNotifications();
  writeDiagnostics(runtime);

  plinket_host_runtime_s record = hostRuntime();
  plinket_ = plinket_app_new(&record, runtime);
  if (plinket_ == nullptr) fatal("plinket_app_new failed");
  plinket_app_set_color_scheme(plinket_, application_->isDark() ? 1 : 0);
  plinket_app_set_focus(plinket_, application_->isActive());

  makeMenu();
  const bool restored = restoreSession(std::nullopt, true);
  // Comes after the restore, because the saved session is what names the kept files.
  keptOutput().purgeClosed();
  // Only noted here. The window opens further down, or at the first activation if the application
  // is still inactive.
  if (!restored) pendingDefaultTerminal_ = true;
  c.installObservers();
  hasUpdateService_ = c.startUpdateService(runtime);
  pendingWelcome_ = hasDefaults && c.shouldShowWelcome();
  launchQueue().start();
  // Goes before the default terminal: a window opened from the arguments clears that flag, so the
  // user does not get two.
  openLaunchArguments();
  createDefaultTerminalIfNeeded();
  // Files that arrived earlier were only collected; from here openFiles imports at once, and the
  // next line takes what is waiting.
  readyToOpenFiles_ = true;
  settingsWindow_->importPending();
  // If the application is inactive, the flag stays set and applicationDidBecomeActive shows the
  // window.
  if (application_->isActive() && pendingWelcome_) {
    pendingWelcome_ = false;
    showWelcome();
  }
  plinket_config_free(runtime);
}

void AppDelegate::openFiles(const std::vector<std::string>& files) {
  settingsWindow_->addPendingFiles(files);
  if (readyToOpenFiles_) settingsWindow_->importPending();
}

void AppDelegate::createDefaultTerminalIfNeeded() {
  // Returning here leaves the flag set, so a later activation tries again. A request still in the
  // queue may open a window of its own, which would make the default one needless.
  if (!launchQueue().isReady() || !pendingDefaultTerminal_ || !application_->isActive() ||
      !launchQueue().isEmpty()) {
    return;
  }
  // Cleared before the registry is looked at: if a window already exists, the default terminal is
  // given up for good, not postponed.
  pendingDefaultTerminal_ = false;
  if (registry_->empty()) windowMaker_->newWindow();
}

// Options the window cannot take are said on standard error, and the
// default terminal opens as without them.
void AppDelegate::openLaunchArguments() {
  if (launchArguments_.empty()) return;
  const char* home = std::getenv("HOME");
  // An unset HOME falls back to the root folder.
  auto request = WindowRequest::parse(false, launchArguments_, std::nullopt, home ? home : "/");
  // Cleared whatever the outcome, so the arguments are used at most once.
  launchArguments_.clear();
  if (request) {
    auto opened = openRequestedWindow(*request);
    if (opened) {
      pendingDefaultTerminal_ = false;
      pendingWelcome_ = false;
      return;
    }
    // A request that parsed but could not be opened takes over the error, so both failures reach
    // the one message below. The default terminal stays pending.
    request = std::unexpected(opened.error());
  }
  std::fprintf(stderr, "Orvane: %s\n", request.error().c_str());
}

std::string AppDelegate::launcherTitle(int slot) const {
  // Slots count from 0 and titles from 1: slot 0 named "Build" gives "Launcher #1: Build", and
  // without a name just "Launcher #1".
  std::string title = "Launcher #" + std::to_string(slot + 1);
  // A name imported from a settings file may hold newlines and escapes; a
  // menu item and an alert's title show it on one line, without them.
  const std::string name = DisplayText::line(commands_->launcherName(slot), INT64_MAX);
  if (!name.empty()) title += ": " + name;
  return title;
}

void AppDelegate::applyAppIcon() {
  if (!iconDesktop_) return;
  appIconApply(appIconLoad(environment_.defaults.get()), appIconImages(), bundle_, true, *iconDesktop_);
}

plinket_config_t AppDelegate::loadExplicitConfig() { return commands_->loadSavedConfig(); }

void AppDelegate::appearanceChanged(bool dark) {
  // The engine app is null until launch makes it and again after termination frees it, so these
  // notifications may come at either end.
  if (plinket_ != nullptr) plinket_app_set_color_scheme(plinket_, dark ? 1 : 0);
  for (const auto& view : registry_->terminalViews()) view->updateColorScheme();
}

void AppDelegate::updateFocusEverywhere() {
  for (const auto& view : registry_->terminalViews()) view->updateFocus();
}

void AppDelegate::tellSidebarsOfActivity(bool active) {
  for (const auto& window : terminalWindows()) {
    TerminalWorkspacesView* host = window->workspaceHost();
    // A window may have no workspace host, or a sidebar of another type; both are passed over.
    if (auto* sidebar = host != nullptr ? dynamic_cast<WindowSidebarView*>(&host->sidebar()) : nullptr) {
      sidebar->applicationActivityChanged(active);
    }
  }
}

void AppDelegate::applicationDidBecomeActive() {
  createDefaultTerminalIfNeeded();
  // Catches up on a launch that happened while inactive. The flag is cleared first, so the welcome
  // window is shown once, not at each activation.
  if (pendingWelcome_) {
    pendingWelcome_ = false;
    showWelcome();
  }
  presentDeferredUpdate();
  if (plinket_ != nullptr) plinket_app_set_focus(plinket_, true);
  updateFocusEverywhere();
  tellSidebarsOfActivity(true);
  // The settings window, when open, shows what the refresh finds.
  if (settingsPanes() != nullptr) {
    settingsPanes()->refreshNotificationAuthorization();
  } else {
    commands_->refreshNotificationAuthorization();
  }
}

void AppDelegate::applicationDidResignActive() {
  commands_->goToDeactivated();
  if (plinket_ != nullptr) plinket_app_set_focus(plinket_, false);
  updateFocusEverywhere();
  tellSidebarsOfActivity(false);
}

void AppDelegate::keyboardChanged() {
  if (plinket_ != nullptr) plinket_app_keyboard_changed(plinket_);
}

bool AppDelegate::applicationShouldHandleReopen() {
  // An existing window is brought forward; a new one is made only when there is none.
  if (auto window = registry_->activeTerminalWindow()) {
    window->makeKeyAndOrderFront();
  } else {
    windowMaker_->newWindow();
  }
  return true;
}

// Decides in three steps: ask if needed, save, then set `terminating_`. Every cancel returns
// before anything is saved, so the application carries on unchanged.
AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate() {
  const auto views = registry_->terminalViews();
  const bool running =
      std::any_of(views.begin(), views.end(), [](const auto& view) { return view->needsCloseConfirmation(); });
  const bool relaunching = hasUpdateService_ && commands_->isRelaunchingForUpdate();
  const std::string title(relaunching ? kRelaunchTitle : kQuitTitle);
  // The question with the checkbox needs the ask mode, a completed launch and a quit that the
  // desktop did not start. Otherwise a plain confirmation appears, and only if a process is
  // running; that holds for a desktop logout too.
  const bool asks = keptShared_->outputRestoration.mode == KeptOutputSetting::Mode::ask &&
                    !application_->systemIsQuitting() && asksQuitQuestion_;
  if (!asks) {
    if (running) {
      const std::string detail =
          relaunching ? fmt::format("{} Running terminal processes will end; {}", kProcessRuns, kRestoresAfterRelaunch)
                      : std::string(kProcessRuns);
      if (!application_->confirm(title, detail, relaunching ? "Install and Relaunch" : "Allow", menuWindow())) {
        return TerminateReply::cancel;
      }
    }
  } else {
    std::string detail;
    // The text is put together from parts: relaunching with a running process names the process,
    // says it will end and then promises the restore; with none running only the promise remains.
    if (relaunching) {
      if (running) detail = fmt::format("{} Running terminal processes will end; ", kProcessRuns);
      detail += kRestoresAfterRelaunch;
    } else {
      detail = running ? kProcessRuns : kRestores;
    }
    const std::string action = relaunching ? "Install and Relaunch" : running ? "Allow" : "Quit";
    const auto [confirmed, checked] =
        application_->askToQuit(title, detail, action, keptOutput().restoresAtQuit(), menuWindow());
    // Left before the checkbox is stored, so a cancelled question does not change the saved
    // choice.
    if (!confirmed) return TerminateReply::cancel;
    keptOutput().setRestoresAtQuit(checked);
    if (environment_.defaults) {
      environment_.defaults->set(KeptOutputController::kQuitChoiceKey, platform::DefaultsValue{checked});
    }
  }
  // Taken after the answer: windows open and close while the question waits.
  const TerminalSession session = capturedSession(*registry_);
  // The kept output first: the saved session names the files.
  keptOutput().saveAtQuit();
  saveSession(session);
  // Also tells applicationWillTerminate that the saving is done, so it does not repeat it.
  terminating_ = true;
  return TerminateReply::now;
}

void AppDelegate::applicationWillTerminate() {
  // Waiting requests are answered with an error first, before the parts that would serve them are
  // taken down.
  launchQueue().fail("Orvane is shutting down.");
  commands_->stopAutomation();
  commands_->removeRemoteDownloads();
  environment_.removeScratchStores();
  // Reached when the application ends without applicationShouldTerminate having agreed; the output
  // and session are then saved here, in the same order.
  if (!terminating_) {
    keptOutput().saveAtQuit();
    saveSession(std::nullopt);
  }
  terminating_ = true;
  sessionSaver().cancel();
  commands_->finishOutputExports();
  commands_->closeGoToPanel();
  commands_->shutdownTerminals(registry_->terminalViews());
  // Previews are not among the terminal views shut down above, so each window's are closed
  // separately.
  for (const auto& window : registry_->windows()) {
    for (const auto& preview : window->previews()) preview->close();
  }
  if (plinket_ != nullptr) {
    plinket_app_free(plinket_);
    // Set to null so that a late focus, keyboard or appearance change finds no engine app and
    // skips it.
    plinket_ = nullptr;
  }
  engineSettings_.release();
  // Nothing written at quit may wait for a writer that never runs again.
  for (const auto& domain : {environment_.defaults, environment_.sessionDefaults, environment_.windowDefaults}) {
    if (domain) domain->flush();
  }
}

}  // namespace orvane
