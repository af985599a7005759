// The few faces of the application's other controllers that the delegate
// talks to: terminal views, terminal windows, canvases and the commands of
// the windows, session and settings code. Each is an abstract class shaped
// like the real type's members the delegate uses, so the delegate can be
// built and tested before those types exist and be joined to them later.
#pragma once

#include <any>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/MainMenu.h"
#include "engine/plinket.h"

namespace orvane {

class DelegateCanvas;
class DelegateTerminal;
class DelegateWindow;

// Any window of the application; terminal windows are DelegateWindows.
class AppWindow {
 public:
  virtual ~AppWindow() = default;
  virtual void performClose() = 0;
};

// A pane on a canvas: a terminal or a preview.
class DelegatePane {
 public:
  virtual ~DelegatePane() = default;
  virtual std::shared_ptr<DelegateCanvas> canvas() const = 0;
  // The window the pane sits in, of whatever kind.
  virtual std::shared_ptr<AppWindow> window() const = 0;
  virtual DelegateTerminal* asTerminal() { return nullptr; }
  virtual void close() {}  // previews close themselves at termination
  virtual std::optional<std::string> alias() const { return std::nullopt; }
  virtual void setAlias(std::optional<std::string> alias) { (void)alias; }
};

// What the delegate uses of a terminal view. The view is its surface's
// userdata; fromUserdata() turns that pointer back into the view.
class DelegateTerminal : public DelegatePane, public std::enable_shared_from_this<DelegateTerminal> {
 public:
  static DelegateTerminal* fromUserdata(void* userdata) { return static_cast<DelegateTerminal*>(userdata); }
  // The userdata to give plinket_surface_new for this view.
  void* userdata() { return this; }
  DelegateTerminal* asTerminal() override { return this; }

  virtual plinket_surface_t surface() const = 0;
  virtual bool handle(const plinket_action_s& action) = 0;
  virtual void queueInspectorAction(plinket_action_inspector_e action) = 0;
  virtual void queueInspectorRender() = 0;
  virtual bool binding(std::string_view action) = 0;
  virtual bool needsCloseConfirmation() const = 0;
  virtual void updateFocus() = 0;
  virtual void updateColorScheme() = 0;
  // The close-surface callback's handler; false when the view has none.
  virtual bool closeRequested(bool needsConfirm) = 0;
  virtual std::string terminalID() const = 0;
  // The history's bytes, none when the engine could not write them.
  virtual std::optional<std::string> outputHistory(int lines) = 0;
  virtual bool wantsSecureInput() const = 0;
  virtual bool nothingRanSinceRestore() const = 0;
  virtual void promptForTitle() {}
  virtual void setCustomTitle(std::optional<std::string>) {}
  virtual void toggleManualSecureInput() {}
  virtual bool manualSecureInput() const { return false; }
};

// What the delegate uses of a canvas (one workspace's columns of panes).
class DelegateCanvas {
 public:
  virtual ~DelegateCanvas() = default;
  virtual int paneCount() const = 0;
  virtual void resize(DelegateTerminal& terminal, bool vertical, double delta) = 0;
  virtual void equalizeSplits() = 0;
  virtual void fitFocused() = 0;
  virtual void select(DelegatePane& pane) = 0;
  virtual std::optional<int> focusedColumnIndex() const = 0;
  virtual double columnWidth(int index) const = 0;
  virtual void resizeColumn(int index, double width) = 0;
  virtual int columnCount() const { return 0; }
  // Refreshes the labels that show panes' titles and aliases.
  virtual void updateControls() {}
};

// What the delegate uses of a terminal window.
class DelegateWindow : public AppWindow {
 public:
  // Every terminal of every workspace, in order.
  virtual std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const = 0;
  virtual std::vector<std::shared_ptr<DelegatePane>> previews() const { return {}; }
  virtual std::shared_ptr<DelegatePane> focusedPane() const = 0;
  virtual std::shared_ptr<DelegateCanvas> activeCanvas() const = 0;
  virtual bool isVisible() const = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual std::shared_ptr<DelegatePane> adjacentPane(DelegatePane& from, DelegateCanvas* canvas,
                                                     plinket_action_goto_split_e direction, bool cycling) = 0;
};

// The application's state the delegate asks of the toolkit.
class DelegateApplication {
 public:
  virtual ~DelegateApplication() = default;
  virtual std::shared_ptr<AppWindow> keyWindow() const = 0;
  virtual std::shared_ptr<AppWindow> mainWindow() const = 0;
  virtual bool isActive() const = 0;
  virtual bool isDark() const = 0;
  virtual bool systemIsQuitting() const { return false; }
  virtual void beep() {}
  // Sends an action along the responder chain, from `terminal` when one is
  // given; true when something performed it.
  virtual bool sendAction(std::string_view selector, DelegateTerminal* terminal) {
    (void)selector;
    (void)terminal;
    return false;
  }
  // A modal alert with the action's button and "Cancel"; true for the
  // action.
  virtual bool confirm(const std::string& title, const std::string& detail, const std::string& action) {
    (void)title;
    (void)detail;
    (void)action;
    return false;
  }
  // Asks the desktop to open a URL; false when nothing handles it.
  virtual bool openURL(std::string_view url) {
    (void)url;
    return false;
  }
  // A modal alert; the index of the button that ended it.
  virtual size_t alert(const std::string& message, const std::string& detail,
                       const std::vector<std::string>& buttons) {
    (void)message;
    (void)detail;
    return buttons.size();
  }
  // The quit question: an alert with a checkbox "Restore terminal output
  // when Orvane reopens"; answers (confirmed, checked).
  virtual std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail,
                                          const std::string& action, bool checked) {
    (void)title;
    (void)detail;
    (void)action;
    return {false, checked};
  }
};

// A window another controller owns that the delegate only brings forward.
class PresentedWindow {
 public:
  virtual ~PresentedWindow() = default;
  virtual void present() = 0;
};

// A captured session, opaque here: the session code makes and reads it.
using CapturedSession = std::any;

// The commands of the windows, session, settings and automation code that
// the delegate calls. Defaults do nothing, so that each joins as it is
// built.
class DelegateCommands {
 public:
  virtual ~DelegateCommands() = default;
  // Windows, workspaces and panes.
  virtual std::shared_ptr<DelegateWindow> createTerminalWindow(DelegateWindow* inheriting) {
    (void)inheriting;
    return nullptr;
  }
  virtual void newWindow() {}
  virtual void addWorkspace(DelegateWindow&) {}
  // The window's selected workspace, asking first and kept for undo.
  virtual void closeSelectedWorkspace(DelegateWindow&) {}
  virtual void splitTerminal(DelegateTerminal&, plinket_action_split_direction_e) {}
  virtual void closeTerminals(const std::vector<std::shared_ptr<DelegateWindow>>&) {}
  virtual void updateOcclusion(DelegateWindow&) {}
  // Closes a terminal pane, asking first while a process runs, and keeps
  // it for undo; a preview likewise.
  virtual void closePane(DelegateTerminal&) {}
  virtual void closePreview(DelegatePane&) {}
  virtual void stackTerminal(DelegatePane& below, DelegateWindow& window) {
    (void)below;
    (void)window;
  }
  virtual void shutdownTerminals(const std::vector<std::shared_ptr<DelegateTerminal>>&) {}
  // Aliases and events. An actor is the event model's, opaque here; none
  // is the user.
  virtual std::shared_ptr<DelegatePane> aliasedPreview(std::string_view alias) {
    (void)alias;
    return nullptr;
  }
  virtual std::optional<std::any> queryActor() const { return std::nullopt; }
  virtual void recordPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor) {
    (void)type;
    (void)pane;
    (void)actor;
  }
  // Appends an event of `type` about a terminal, with no actor (the
  // terminal's own).
  virtual void recordTerminalEvent(std::string_view type, DelegateTerminal& terminal) {
    (void)type;
    (void)terminal;
  }
  // Appends a settings.changed event by the user naming the changed fields.
  virtual void recordSettingsChanged(const std::vector<std::string>& keys) { (void)keys; }
  virtual void scheduleSessionSave() {}
  // Session.
  virtual CapturedSession captureSession() { return {}; }
  virtual void saveSession(const CapturedSession*) {}
  virtual bool restoreSession() { return false; }
  virtual void cancelSessionSaves() {}
  // Settings.
  virtual void reloadSettings(bool soft) { (void)soft; }
  virtual void importPendingSettingsFiles(std::vector<std::string>& files) { files.clear(); }
  // Launch-time services of other subsystems, in launch order.
  virtual void registerLaunchEvent() {}
  virtual void loadClientID() {}
  virtual void removeRemoteDownloads() {}
  virtual void startAutomation() {}
  virtual void stopAutomation() {}
  virtual void loadShortcuts() {}
  virtual void applyPreviewFont(plinket_config_t) {}
  virtual void configureSecureInput(plinket_config_t) {}
  virtual void loadHostSettings() {}
  virtual void startNotifications() {}
  // Turns window tabbing off and installs the menu as the main, windows
  // and help menus.
  virtual void installMainMenu(const std::vector<MenuItem>& menu) { (void)menu; }
  virtual void installObservers() {}
  virtual bool startUpdateService() { return false; }
  virtual bool presentDeferredUpdate() { return false; }
  virtual bool isRelaunchingForUpdate() const { return false; }
  virtual bool shouldShowWelcome() { return false; }
  // The welcome and changelog windows; `onClose` runs when the window
  // closes.
  virtual std::shared_ptr<PresentedWindow> makeWelcome(std::function<void()> onClose) {
    (void)onClose;
    return nullptr;
  }
  virtual std::shared_ptr<PresentedWindow> makeChangelog(std::optional<std::string> feedURL,
                                                         std::function<void()> onClose) {
    (void)feedURL;
    (void)onClose;
    return nullptr;
  }
  // A string of the bundle's Info dictionary.
  virtual std::optional<std::string> infoString(std::string_view key) const {
    (void)key;
    return std::nullopt;
  }
  // Whether the update code accepts a feed URL.
  virtual bool feedAccepted(std::string_view url) const {
    (void)url;
    return false;
  }
  // Registers the bundle's help books and opens `book` at "index".
  virtual bool openHelpBook(std::string_view book) {
    (void)book;
    return false;
  }
  virtual std::string feedbackURL() const { return {}; }
  virtual std::string feedbackAddress() const { return {}; }
  virtual void checkForUpdates() {}
  virtual void startLaunchQueue() {}
  virtual void failLaunchQueue(std::string_view message) { (void)message; }
  virtual bool launchQueueReady() const { return false; }
  virtual bool launchQueueEmpty() const { return true; }
  // The name the user gave a launcher slot (0 to 9), empty for none.
  virtual std::string launcherName(int slot) const {
    (void)slot;
    return {};
  }
  virtual void refreshNotificationAuthorization() {}
  virtual void finishOutputExports() {}
  // The enabling rules of menu items whose state other controllers own
  // (launchers, exports, sidebars, pins, undo): none leaves the item as the
  // delegate's own rules made it.
  virtual std::optional<bool> validateMenuItem(std::string_view selector, std::string& title, bool& checked) {
    (void)selector;
    (void)title;
    (void)checked;
    return std::nullopt;
  }
  virtual void closeGoToPanel() {}
  // The saved settings as an engine configuration (owned by the caller)
  // and the runtime configuration built from them.
  virtual plinket_config_t loadSavedConfig() {
    plinket_config_t config = plinket_config_new();
    if (config != nullptr) plinket_config_finalize(config);
    return config;
  }
  virtual plinket_config_t runtimeConfig(plinket_config_t saved) { return plinket_config_clone(saved); }
  // Window colours and decorations from a configuration.
  virtual void makeWindowSettings(plinket_config_t) {}
};

}  // namespace orvane
