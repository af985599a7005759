// The application's central controller. It owns the one engine app and the
// engine configuration handles, the registry of terminal windows and the
// application-wide services, runs the launch and the termination, bridges
// the engine's wake-ups to paced ticks on the main queue, and is the first
// to see every engine action and clipboard request. Operations of other
// subsystems it reaches through the application's own commands.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <exception>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "OrvaneApp/app/AppEnvironment.h"
#include "OrvaneApp/app/ClosedItems.h"
#include "OrvaneApp/app/DelegateApplication.h"
#include "OrvaneApp/app/KeptOutputController.h"
#include "OrvaneApp/app/MainMenu.h"
#include "OrvaneApp/automation/DirectoryChangeBatch.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/TerminalCommandContext.h"
#include "OrvaneApp/automation/WorkspaceRecord.h"
#include "OrvaneApp/automation/WorkspaceReference.h"
#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/launch/TerminalLaunchQueue.h"
#include "OrvaneApp/preview/PreviewPageResult.h"
#include "OrvaneApp/session/CloseHistory.h"
#include "OrvaneApp/session/ClosedItem.h"
#include "OrvaneApp/session/LayoutDocument.h"
#include "OrvaneApp/session/LayoutMatch.h"
#include "OrvaneApp/session/SessionSaver.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/HostSetting.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/model/SettingsExportResult.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/settings/panes/SettingsWindowPresenter.h"
#include "OrvaneApp/ui/AppIcon.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "OrvaneApp/ui/PresentedWindowSlot.h"
#include "OrvaneApp/window/EngineActions.h"
#include "OrvaneApp/window/EngineSettings.h"
#include "OrvaneApp/window/HostSettingsApplier.h"
#include "OrvaneApp/window/LastWindowPreferences.h"
#include "OrvaneApp/window/NewPaneSize.h"
#include "OrvaneApp/window/PaneAliases.h"
#include "OrvaneApp/window/PaneCommands.h"
#include "OrvaneApp/window/PreviewCommands.h"
#include "OrvaneApp/window/TerminalMaker.h"
#include "OrvaneApp/window/WindowCommands.h"
#include "OrvaneApp/window/WindowGeometry.h"
#include "OrvaneApp/window/WindowMaker.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "OrvaneApp/window/WorkspaceCommands.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

class AppCommands;
class QueryAnswers;
class SettingsModel;
class SettingsPanesModel;
class ShortcutSettings;
struct StartupShell;
class TerminalCanvasView;
class TerminalSettings;
class TerminalView;
struct WindowRequest;

class AppDelegate : public std::enable_shared_from_this<AppDelegate>, public KeptOutputHost {
 public:
  // Ticks that take longer than this make the next one rest.
  static constexpr platform::DispatchDuration kTickRestThreshold = std::chrono::microseconds(250);
  static constexpr platform::DispatchDuration kTickRestLimit = std::chrono::milliseconds(4);


  // What the delegate works with; each is required but the icon's
  // desktop, without which no chosen icon is applied.
  struct Parts {
    AppEnvironment environment;
    std::shared_ptr<DelegateApplication> application;
    std::shared_ptr<AppCommands> commands;
    std::shared_ptr<KeptOutputStore> scrollback;
    std::shared_ptr<AppIconDesktop> iconDesktop = nullptr;
    std::filesystem::path bundle = {};
  };

  static std::shared_ptr<AppDelegate> make(Parts parts);
  ~AppDelegate() override;

  // ---- Launch ----
  void applicationDidFinishLaunching();
  // Settings files opened with the application, imported once launch is
  // far enough.
  void openFiles(const std::vector<std::string>& files);
  // A new handle of the saved settings alone; the caller frees it.
  plinket_config_t loadExplicitConfig();
  // Where configuration diagnostics go (standard error by default).
  void setDiagnosticsSink(std::function<void(std::string_view)> sink) { diagnosticsSink_ = std::move(sink); }
  // The application's effective appearance changed.
  void appearanceChanged(bool dark);

  // ---- Activation, reopen and termination ----
  void applicationDidBecomeActive();
  void applicationDidResignActive();
  void keyboardChanged();
  enum class TerminateReply { now, cancel };
  TerminateReply applicationShouldTerminate();
  void applicationWillTerminate();
  bool applicationShouldHandleReopen();

  // ---- Engine callbacks and tick ----
  void tick();
  // The callback record for plinket_app_new, with this delegate as its
  // userdata (not retained: the delegate lives as long as the process).
  plinket_host_runtime_s hostRuntime();
  // The engine's wake-up: from any engine thread.
  static void wakeup(void* userdata);
  // The engine call a tick makes; tests put a timed stand-in here.
  void setEngineTick(std::function<void(plinket_app_t)> tick) { engineTick_ = std::move(tick); }

  // ---- Engine actions and navigation commands ----
  // The window's engine actions, which the action callback offers each
  // action before the view.
  EngineActions& engineActions() const { return *engineActions_; }

  // ---- Aliases ----
  // Setting, changing and clearing a pane's alias, and asking for it.
  PaneAliases& paneAliases() const { return *paneAliases_; }

  // ---- Launching ----
  // Opens the first window once the launch queue is ready and empty and
  // the application is active; until then the terminal stays owed.
  void createDefaultTerminalIfNeeded();
  // "Launcher #N", then ": " and the slot's name when it has one.
  std::string launcherTitle(int slot) const;
  // The process's arguments: terminal options for the first window.
  void setLaunchArguments(std::vector<std::string> arguments) { launchArguments_ = std::move(arguments); }
  void openLaunchArguments();
  // The Files service: each folder the desktop hands over opens a new
  // workspace with a terminal there; a refusal is shown and opens nothing.
  void newOrvaneWorkspaceHere(const std::vector<std::string>& paths);
  // The Files service's refusals and failed launches.
  void serviceAlert(const std::string& message);
  // Whether the slot's launcher can run.
  bool launcherConfigured(int slot) const;
  // Opens a terminal that runs the slot's launcher, beside the front
  // window's focused terminal and in its folder unless the launcher names
  // one; a launcher that cannot run says why in an alert.
  void launchSlot(int slot);
  // The window a menu command was given in: the key window, else the
  // terminal window the commands act on.
  platform::Window* menuWindow() const;

  // ---- Help, feedback, changelog, welcome and updates ----
  void showWelcome();
  void showOrvaneHelp();
  void sendFeedback();
  void showChangelog();
  void checkForUpdates();
  void presentDeferredUpdate();
  // The bundle's Info key that names the update feed.
  static constexpr std::string_view kFeedURLKey = "SUFeedURL";

  // ---- Activity ----
  // The terminals' working-directory changes, logged once per turn.
  DirectoryChangeBatch& directoryChanges() const { return *directoryChanges_; }
  // ---- Settings application, settings queries and imports ----
  // The user's and the runtime engine configurations, and applying them.
  EngineSettings& engineSettings() { return engineSettings_; }
  const EngineSettings& engineSettings() const { return engineSettings_; }
  // The screens or the display options changed: the runtime configuration
  // follows when the options it was built with did.
  void screensChanged();
  void displayOptionsChanged();
  // The engine's reload request: a soft one applies the configuration in
  // force again, any other the saved settings with what the file took in.
  void reloadSettings(bool soft);
  // The settings the application applies itself, as their stored texts.
  HostSettingsApplier& hostSettings() { return hostSettings_; }
  void applyShortcuts(const ShortcutSettings& shortcuts);
  // The shell new terminals start.
  void setStartupShell(const StartupShell& shell);
  TerminalSettings& terminalSettings() const;
  // The same settings as a handle that terminal views keep.
  std::shared_ptr<TerminalSettings> sharedTerminalSettings() const {
    terminalSettings();
    return terminalSettings_;
  }
  void setTerminalSettings(std::shared_ptr<TerminalSettings> settings) { terminalSettings_ = std::move(settings); }
  int64_t inactiveDimming() const { return hostSettings_.inactiveDimming(); }
  // How large new terminals and preview columns open.
  const NewPaneSize& newPaneSize() const { return newPaneSize_; }
  // Where a new workspace starts, by the user's setting read afresh: an
  // explicit folder, else home, a chosen folder or the inherited one.
  std::string newWorkspaceDirectory(const std::optional<std::string>& explicitDirectory,
                                    const std::optional<std::string>& inherited) const;
  const std::optional<std::string>& clientID() const { return clientID_; }

  // The settings models wired to apply each change at once.
  SettingsModels makeSettingsModel();
  // The settings window, and the settings files opened with the
  // application that it imports.
  SettingsWindowPresenter& settingsWindow() const { return *settingsWindow_; }
  void showSettings() { settingsWindow_->show(); }
  // The open settings window's panes, else none.
  SettingsPanesModel* settingsPanes() const { return settingsWindow_->panes(); }
  // The settings window while it is open: its questions belong to it.
  platform::Window* shownSettingsWindow() const;

  // ---- Main menu and shortcut dispatch ----
  // Builds the main menu and applies the shortcut table to it.
  void makeMenu();
  void updateShortcutMenus();
  const std::vector<MenuItem>& mainMenu() const { return mainMenu_; }
  // Enabled state, and for some items title and check mark.
  bool validateMenuItem(MenuItem& item);
  // Runs an action of the shortcut table when its command is available.
  bool performAction(std::string_view action);
  // Runs a menu item's command when its rules enable it: the delegate's
  // own, else along the responder chain; false when nothing ran.
  bool performMenuItem(MenuItem item);
  // Runs one of the delegate's own action methods; false for a selector it
  // has none for.
  bool perform(std::string_view selector);
  // Never null: the delegate starts with the built-in table.
  void setShortcuts(std::shared_ptr<MenuShortcuts> shortcuts) { shortcuts_ = std::move(shortcuts); }
  const std::shared_ptr<MenuShortcuts>& shortcuts() const { return shortcuts_; }

  // A modal alert with "Allow" and "Cancel"; true for "Allow". Answers no
  // until an application with alerts is joined.
  static bool confirm(const std::string& message, const std::string& detail);

  // ---- Session, close history, terminal queries and find ----
  // Session capture and restore. A viewport list pairs canvases with the
  // horizontal scroll positions to apply once everything is built.
  using Viewports = std::vector<std::pair<std::shared_ptr<TerminalCanvasView>, double>>;
  void scheduleSessionSave();
  void saveSession(const std::optional<TerminalSession>& session);
  bool restoreSession(std::optional<TerminalSession> session, bool activate);
  std::shared_ptr<TerminalWindow> restoreGroup(const TerminalSession::Group& group, bool activate,
                                               Viewports& viewports);
  // A saved workspace's identifier, unless an open workspace has it, and
  // its title, for the workspace that brings it back.
  WorkspaceIdentity reopenedIdentity(const TerminalSession::Workspace& saved) const;
  // `narrowed`: the width the screen took off the window's saved frame.
  void restoreWorkspaceContents(const TerminalSession::Workspace& saved, TerminalWindow& window,
                                Viewports& viewports, double narrowed = 0);
  SessionSaver& sessionSaver();
  bool restoringSession() const { return restoringSession_; }
  void setPendingRestoreDiscards(int count) { pendingRestoreDiscards_ = count; }

  // The closed items and Undo Close.
  const ClosedItems& closedItems() const { return closedItems_; }
  bool canUndoClose() const;
  void undoClose();
  bool restore(const ClosedItem& item);
  bool restorePane(const TerminalSession::Pane& pane, const CanvasPlace& place,
                   const std::vector<SessionUUID>& neighbors, Viewports& viewports);
  const CloseHistory& closeHistory() const { return closedItems_.history(); }

  // Find across all panes.
  void findInAllTerminals();
  void showGoTo(bool commands);

  // ---- KeptOutputHost ----
  std::vector<std::shared_ptr<TerminalWindow>> keptOutputWindows() const override {
    return registry_->windows();
  }
  std::set<std::string> heldTerminals() const override { return closedItems_.heldTerminals(); }
  bool preservingFailedSession() const override { return preservingFailedSession_; }
  bool terminating() const override { return terminating_; }
  void forgetClosedItems() override { closedItems_.forget(); }

  // ---- State ----
  const AppEnvironment& environment() const { return environment_; }
  plinket_app_t plinket() const { return plinket_; }
  void setPlinket(plinket_app_t app) { plinket_ = app; }
  bool wakeupPending() const { return wakeupPending_.load(std::memory_order_acquire); }
  std::optional<platform::DispatchInstant> tickRestsUntil() const { return tickRestsUntil_; }
  // The open windows and what they hold.
  WindowRegistry& registry() { return *registry_; }
  const WindowRegistry& registry() const { return *registry_; }
  // A handle for the services that may outlive the delegate.
  std::weak_ptr<const WindowRegistry> registryHandle() const { return registry_; }
  const std::vector<std::shared_ptr<TerminalWindow>>& terminalWindows() const { return registry_->windows(); }
  // The answers of permitted automation queries.
  const std::shared_ptr<QueryAnswers>& queryAnswers() const { return answers_; }
  KeptOutputController& keptOutput();
  bool pendingDefaultTerminal() const { return pendingDefaultTerminal_; }
  bool pendingWelcome() const { return pendingWelcome_; }
  bool readyToOpenFiles() const { return readyToOpenFiles_; }
  void setPreservingFailedSession(bool value) { preservingFailedSession_ = value; }

  // ---- Terminal, pane, window and workspace commands ----
  // Every terminal pane is made here.
  TerminalMaker& terminalMaker() const { return *terminalMaker_; }

  // Terminals added beside panes, and the menu's commands on the focused
  // pane.
  PaneCommands& paneCommands() { return paneCommands_; }
  void closePane(TerminalView& terminal, bool confirm, bool undoable);
  void closeTerminal(TerminalView& terminal) { closePane(terminal, true, true); }

  // New Window, and windows for a launch or a restore.
  WindowMaker& windowMaker() const { return *windowMaker_; }
  // A window, or a workspace of the window holding the request's surface
  // (else of the front window), for the engine's command line of another
  // process; a sentence for the caller when none could be opened.
  std::expected<void, std::string> openRequestedWindow(const WindowRequest& request);
  void closeTerminalWindow();
  void closeTerminals(const std::vector<std::shared_ptr<TerminalWindow>>& windows);
  // Name Window and full screen.
  WindowCommands& windowCommands() const { return *windowCommands_; }
  // What a window with nothing to inherit from opens with.
  LastWindowPreferences& lastWindowPreferences() { return lastWindowPreferences_; }

  void closeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace, TerminalWindow& window,
                      bool confirm, bool undoable);
  // Making workspaces, the Workspace menu's commands, and moving a
  // workspace.
  WorkspaceCommands& workspaceCommands() const { return *workspaceCommands_; }

  bool windowShouldClose(TerminalWindow& window);
  void windowWillClose(TerminalWindow& window);
  void windowDidBecomeKey(const std::shared_ptr<TerminalWindow>& window);
  // Moves, resizes, screen, occlusion and full screen of every window.
  WindowGeometry& windowGeometry() { return windowGeometry_; }
  void setRestoringSession(bool restoring) { restoringSession_ = restoring; }
  int pendingRestoreDiscards() const { return pendingRestoreDiscards_; }
  void setTerminating(bool terminating) { terminating_ = terminating; }

  // The launch queue, made on first use; it runs each request through
  // launchTerminalResult once the launch has started it.
  TerminalLaunchQueue& launchQueue();
  void enqueueTerminalLaunch(TerminalLaunchRequest request, TerminalLaunchQueue::Completion completion);
  TerminalLaunchQueue::Result launchTerminalResult(const TerminalLaunchRequest& request,
                                                   int maximumPanes = TerminalSession::maximumPanes);

  // ---- Preview panes ----
  // Closes a preview for undo; the last pane of a workspace closes the
  // workspace instead.
  void closePreviewPane(DelegatePane& preview);
  // The New Preview, New Preview Below and Reload Preview commands.
  PreviewCommands& previewCommands() const { return *previewCommands_; }

 private:
  // The application's own settings, as the user defaults hold them now.
  void applyStoredApplicationSettings();
  explicit AppDelegate(Parts parts);
  // The query answers with their callbacks into the delegate.
  void makeQueryAnswers();
  // The settings window with its callbacks into the delegate.
  void makeSettingsWindow();
  // Launching (the delegate's joins).
  void focusLaunchedTerminal(TerminalView& view, TerminalWindow& window);
  void revealLaunchedTerminal(TerminalView& view, TerminalWindow& window);
  TerminalLaunchFailure failedToCreate(std::string message);
  std::shared_ptr<TerminalLaunchQueue> launchQueue_;  // made on first use
  void applyViewports(const Viewports& viewports);
  void queueTick();
  void updateFocusEverywhere();
  // Every window's sidebar, of the application's activity.
  void tellSidebarsOfActivity(bool active);
  // The configuration's diagnostics and the saved settings it left out.
  void writeDiagnostics(plinket_config_t config);
  void applyAppIcon();

  static bool actionCallback(plinket_app_t app, plinket_target_s target, plinket_action_s action);
  static void closeSurfaceCallback(void* userdata, bool needsConfirm);

  AppEnvironment environment_;
  std::optional<std::string> clientID_;
  std::vector<std::string> launchArguments_;
  std::shared_ptr<DelegateApplication> application_;
  std::shared_ptr<AppCommands> commands_;
  std::shared_ptr<KeptOutputShared> keptShared_;
  std::shared_ptr<AppIconDesktop> iconDesktop_;
  std::filesystem::path bundle_;
  std::shared_ptr<KeptOutputController> keptOutput_;  // made on first use

  plinket_app_t plinket_ = nullptr;
  std::shared_ptr<WindowRegistry> registry_ = std::make_shared<WindowRegistry>();
  std::shared_ptr<TerminalMaker> terminalMaker_ = TerminalMaker::make(registry_);
  std::shared_ptr<QueryAnswers> answers_;
  std::shared_ptr<PaneAliases> paneAliases_ = PaneAliases::make(registry_);
  // Session, close history and queries.
  std::shared_ptr<SessionSaver> sessionSaver_;  // made on first use
  ClosedItems closedItems_{registry_, keptShared_};
  bool restoringSession_ = false;
  int pendingRestoreDiscards_ = 0;
  bool hasUpdateService_ = false;
  // The quit question with its check box is asked once launching has
  // finished; before, only a running program is asked about.
  bool asksQuitQuestion_ = false;
  bool preservingFailedSession_ = false;
  bool terminating_ = false;
  bool pendingDefaultTerminal_ = false;
  bool pendingWelcome_ = false;
  bool readyToOpenFiles_ = false;
  std::vector<MenuItem> mainMenu_;
  std::shared_ptr<PresentedWindowSlot> welcome_ = PresentedWindowSlot::make();
  std::shared_ptr<PresentedWindowSlot> changelog_ = PresentedWindowSlot::make();
  std::shared_ptr<DirectoryChangeBatch> directoryChanges_ = DirectoryChangeBatch::make();
  std::shared_ptr<MenuShortcuts> shortcuts_;
  std::function<void(std::string_view)> diagnosticsSink_;

  // ---- Terminal, pane, window and workspace commands ----
  void surfaceFailed(TerminalView& view, bool madeWhileRestoring);
  LastWindowPreferences lastWindowPreferences_{environment_.defaults};
  WindowGeometry windowGeometry_{registry_};

  // ---- Settings application, settings queries and imports ----
  mutable std::shared_ptr<TerminalSettings> terminalSettings_;  // made on first use
  NewPaneSize newPaneSize_;
  HostSettingsApplier hostSettings_{registry_, newPaneSize_};
  EngineSettings engineSettings_{registry_};
  PaneCommands paneCommands_{registry_, newPaneSize_};
  std::shared_ptr<PreviewCommands> previewCommands_ = PreviewCommands::make(registry_);
  std::shared_ptr<EngineActions> engineActions_ = EngineActions::make(registry_);
  std::shared_ptr<WorkspaceCommands> workspaceCommands_ = WorkspaceCommands::make(registry_, newPaneSize_);
  std::shared_ptr<WindowCommands> windowCommands_ = WindowCommands::make(registry_);
  std::shared_ptr<WindowMaker> windowMaker_ = WindowMaker::make(registry_, workspaceCommands_, lastWindowPreferences_);
  std::shared_ptr<SettingsWindowPresenter> settingsWindow_;

  std::atomic<bool> wakeupPending_{false};
  std::optional<platform::DispatchInstant> tickRestsUntil_;
  std::function<void(plinket_app_t)> engineTick_ = plinket_app_tick;
};

}  // namespace orvane
