// The commands the application delegate calls on the rest of the
// application: making its terminal views, windows and canvases from the
// real types, the saved configuration, the desktop's observers and the
// settings window's services, and shutting terminals down.
#pragma once

#include <any>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "OrvaneApp/app/MainMenu.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/goto/GoToHost.h"
#include "OrvaneApp/goto/GoToRecents.h"
#include "OrvaneApp/goto/GoToScope.h"
#include "OrvaneApp/preview/PreviewHost.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/PresentedWindow.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"
#include "platform/foundation/Bundle.h"
#include "platform/webkit/WebView.h"

typedef struct _GDBusConnection GDBusConnection;

namespace orvane {

class AppDelegate;
struct AutomationProgramListing;
class GoToController;
struct CanvasSettings;
class AutomationActivity;
class TerminalCanvasView;
class TerminalSettings;
class PreviewView;
class SettingsController;
class SettingsWindowHost;
class TerminalImageCoordinator;
class TerminalOutputExportCoordinator;
class TerminalTableCoordinator;
struct TerminalOutputExport;
class PermissionsController;
class UpdateService;
class WorkingDirectoryStore;
namespace platform {
class AppleEventBus;
class Menu;
class Updater;
class Window;
class WindowRequestBus;
}

class AppCommands final : public TerminalViewHost, public GoToHost, public PreviewHost {
 public:
  static std::shared_ptr<AppCommands> make();
  // Set once the delegate exists; the commands never keep it alive.
  void setDelegate(std::weak_ptr<AppDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Making the real types ----
  std::shared_ptr<TerminalView> constructTerminalView(platform::Rect frame, const std::string& directory,
                                                          const std::string& terminalID);
  std::shared_ptr<TerminalWindow> constructTerminalWindow(platform::Rect contentRect);
  std::shared_ptr<TerminalCanvasView> constructCanvas(TerminalWindow& window);
  // Every canvas shares its settings: a new chrome width reaches the open
  // ones at their next layout.
  void setCanvasChromeWidth(int points);
  void shutdownTerminals(const std::vector<std::shared_ptr<TerminalView>>& terminals);
  void removeRemoteDownloads();

  // ---- Configuration and settings ----
  plinket_config_t loadSavedConfig();
  // What the saved settings hold that `loadSavedConfig` left out.
  std::vector<std::string> refusedSavedSettings();
  // Window colours and decorations from a configuration.
  void makeWindowSettings(plinket_config_t config);
  bool hasWindowSettings() const { return windowSettings_.has_value(); }
  void loadShortcuts();
  // The store of working directories that every terminal shares.
  void loadDirectoryStore();
  // The folder new terminals start in when nothing else names one.
  std::string startingDirectory() const;
  // Chrome opacity and tint (percentages) and the tint's source colour.
  std::tuple<int, int, std::string> chromeSettings() const;
  // The "inactive terminals" setting, as the delegate applied it last.
  int inactiveDimming() const;

  // ---- The desktop's observers (AppCommandsObservers.cpp) ----
  void installObservers();

  // ---- What the delegate's settings code asks (AppCommandsSettings.cpp) ----
  // The desktop's display options as they are now, or as the reader set
  // here answers them.
  AccessibilityDisplayOptions accessibilityOptions() const;
  void setDisplayOptions(std::function<AccessibilityDisplayOptions()> read) { displayOptions_ = std::move(read); }
  // The go-to switcher, when open, redraws its chrome colour.
  void refreshGoToChromeColor();
  // The settings window on the desktop for a new settings controller.
  std::shared_ptr<SettingsWindowHost> makeSettingsWindow(SettingsController& controller);
  // Asks whether a settings file may change protected settings: the
  // desktop's dialog, or the question set here.
  bool confirmProtected(const std::string& file, const std::string& changes);
  void setProtectedQuestion(std::function<bool(const std::string& file, const std::string& changes)> ask) {
    protectedQuestion_ = std::move(ask);
  }
  // A terminal window's effective appearance; none to follow the
  // application's.
  std::optional<bool> windowIsDark(const TerminalWindow& window) const;
  // The window colours of the active terminal window (none given: the
  // application's own); none before the first configuration.
  std::optional<WindowSettings> windowSettings(const TerminalWindow* active) const;
  // A settings.changed event; the actor is a query's when given, else the
  // application.
  void recordSettingsChanged(const std::vector<std::string>& keys, const std::any* actor);

  // ---- Welcome, changelog, help and updates (AppCommandsWelcome.cpp) ----
  bool shouldShowWelcome();
  // The welcome and changelog windows; `onClose` runs when the window
  // closes.
  std::shared_ptr<PresentedWindow> makeWelcome(std::function<void()> onClose);
  std::shared_ptr<PresentedWindow> makeChangelog(std::optional<std::string> feedURL,
                                                 std::function<void()> onClose);
  // A string of the bundle's Info dictionary.
  std::optional<std::string> infoString(std::string_view key) const;
  // Registers the bundle's help books and opens `book` at "index".
  bool openHelpBook(std::string_view book);
  // Whether the update code accepts a feed URL.
  bool feedAccepted(std::string_view url) const;
  std::string feedbackURL() const;
  std::string feedbackAddress() const;
  // The name the user gave a launcher slot (0 to 9), empty for none.
  std::string launcherName(int slot) const;
  // `config` gives the auto-update and auto-update-channel settings; a
  // later runtime configuration changes them in the running updater.
  bool startUpdateService(plinket_config_t config);
  void updateSettingsChanged(plinket_config_t runtime);
  bool presentDeferredUpdate();
  bool isRelaunchingForUpdate() const;
  void checkForUpdates();
  // The install tree whose Info dictionary, help book and files these read:
  // the running executable's unless set here.
  void setBundle(platform::Bundle bundle) { bundle_ = std::move(bundle); }
  // The update service the launch starts in place of the install tree's,
  // which would fetch and install from the network.
  void setUpdateService(std::shared_ptr<UpdateService> service) { updateService_ = std::move(service); }

  // ---- Desktop notifications (AppCommandsNotifications.cpp) ----
  void startNotifications();
  void refreshNotificationAuthorization();

  // ---- Settings that could not be saved (AppCommandsSaveFailures.cpp) ----
  // From now on a failed write of the saved settings and session is shown
  // in a window: at once over the key window, else once one takes the keys.
  void reportSaveFailures();
  // Shows the failure not yet shown, when a window can take it now.
  void presentSaveFailure();

  // ---- The main menu on the desktop (AppCommandsMenu.cpp) ----
  // The menu data as the desktop's main menu, shown in every terminal
  // window; a later call replaces it.
  void installMainMenu(const std::vector<MenuItem>& menu);
  // The commands the desktop has no handler for yet are disabled; those of
  // the application and its windows, and the focused terminal's, are
  // enabled as the desktop can perform them now.
  std::optional<bool> validateMenuItem(std::string_view selector, std::string& title, bool& checked);
  // Whether the desktop offers secure keyboard entry: its own answer, or
  // the one set here.
  void setSecureKeyboardEntry(std::function<bool()> available) { secureEntry_ = std::move(available); }
  // What the menu runs when an item is chosen or its key typed.
  void performMenuCommand(const std::string& selector);
  // The output tools' and the jobs sidebar's activity and attention
  // commands, once validated.
  bool performMenuItem(std::string_view selector);

  // ---- The output tools (AppCommandsOutput.cpp) ----
  // Whether the command can run now for the key window's terminal.
  bool validateOutputCommand(std::string_view selector, const TerminalView* terminal);
  void performOutputCommand(std::string_view selector, TerminalView* terminal);
  // The key window's focused preview, when the key window is a terminal
  // window whose focused pane is one.
  static PreviewView* keyPreview();
  // At termination: pending writes finish, every image and table window
  // closes.
  void finishOutputExports();
  // A terminal window is about to close: its save questions go with it.
  void outputWindowWillClose(TerminalWindow& window);

  // ---- The terminal views' host ----
  void closeTerminal(TerminalView& view) override;
  std::optional<bool> validateCommand(const TerminalView& view, std::string_view action) override;
  bool performCommand(TerminalView& view, std::string_view action) override;
  // The terminal of the link under the pointer, while it lives.
  std::shared_ptr<TerminalView> hoveredLinkTerminal() const;

  // ---- The go-to switcher (AppCommandsGoTo.cpp) ----
  // Opens the switcher over the key terminal window, or refocuses it.
  void presentGoTo(GoToScope scope, const std::string& query);
  // The go-to panel in its text scope with a query typed.
  void presentTextSearch(const std::string& query) { presentGoTo(GoToScope::text, query); }
  // The go-to panel over the key terminal window: every row, or the
  // commands alone.
  void showGoTo(bool commands) { presentGoTo(commands ? GoToScope::commands : GoToScope::all, ""); }
  void closeGoToPanel();
  // The go-to switcher, when open, forgets a pane or a workspace.
  void goToSourceWillClose(DelegatePane* pane, DelegateWorkspace* workspace);
  // The application lost the keyboard to another program, or a window is
  // closing: an open switcher closes without giving any focus back.
  void goToDeactivated();
  void goToWindowWillClose(const platform::Window& window);
  std::optional<std::string> shortcutAction(const platform::KeyEvent& event) const override;
  std::vector<std::shared_ptr<TerminalWindow>> terminalWindows() const override;
  bool performAction(std::string_view action) override;
  bool goTo(const std::shared_ptr<platform::View>& pane, bool besideIt) override;
  bool goTo(const std::shared_ptr<TerminalWorkspace>& workspace, bool newWindow) override;
  void noteGoTo(GoToRecents::Entry entry) override { goToRecents_.note(std::move(entry)); }
  bool isTerminal(const platform::View& pane) const override;
  bool isPreview(const platform::View& pane) const override;
  bool hasSurface(const platform::View& terminal) const override;
  std::shared_ptr<WorkspaceCanvas> canvas(const platform::View& pane) const override;
  std::string paneTitle(const platform::View& pane) const override;
  std::optional<PaneIcon> paneIcon(const platform::View& pane) const override;
  iosurface::Frame* previewPicture(const platform::View& preview) const override;
  std::optional<std::array<double, 4>> paneBackground(const platform::View& pane) const override;
  std::optional<platform::Rect> visibleScreenFrame(const TerminalWindow& window) const override;
  std::optional<WindowRGB> chromeColor(const TerminalWindow& window) const override;
  bool isApplicationActive() const override;
  const std::shared_ptr<GoToController>& goToPanel() const { return goToPanel_; }

  // ---- Preview panes (AppCommandsPreviews.cpp) ----
  // A pane on the desktop's web view, with the delegate as its host's
  // owner; none without a display.
  std::shared_ptr<DelegatePane> makePreview(const TerminalSession::Preview& saved, const SessionUUID& id,
                                            bool deferred);
  // Whether the web target policy still lets a preview show the address.
  bool previewAllowed(std::string_view url) const { return sessionPreviewAllowed(url); }
  // Closes a preview, asking first, and keeps it for undo.
  void closePreview(DelegatePane& pane);
  // Where the panes' web views come from in place of WebKitGTK: a run
  // without a display has none of its own.
  void setWebViews(platform::WebViewFactory factory) { webViews_ = std::move(factory); }
  // The preview that has the alias, if any.
  std::shared_ptr<DelegatePane> aliasedPreview(std::string_view alias);
  // What a preview asks of the application.
  std::expected<void, std::string> setAlias(const std::optional<std::string>& alias, PreviewView& pane) override;
  void closePreview(PreviewView& pane) override;
  void openInBrowser(const std::string& url) override;
  void save(const std::string& data, const std::string& name, PreviewView& pane) override;
  void record(OrvaneEvent::Kind kind, PreviewView& pane) override;
  ShortcutSettings shortcutSettings() const override;

  // ---- Automation: the query socket, the D-Bus route and permissions ----
  // The objects the session bus reaches: the query and launch events and
  // the engine's window requests. Put up before the application owns its
  // name; they answer once automation starts.
  void registerBusObjects(GDBusConnection* bus);
  void unregisterBusObjects();
  void startAutomation();
  void stopAutomation();
  std::optional<std::any> queryActor() const;
  void setUpAgentChannel(TerminalView& terminal, const std::string& token, const std::string& host);
  const std::shared_ptr<PermissionsController>& permissionsController() const { return permissions_; }
  // The programs the permissions remember, as the settings pane lists
  // them, and forgetting one of them.
  std::vector<AutomationProgramListing> automationPrograms() const;
  void removeAutomationProgram(const std::string& id);
  // The event log's producers and readers (AppCommandsAutomationEvents.cpp).
  void recordPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor);
  // A pane taking the focus, by the query's actor or the user.
  void recordPaneFocus(DelegatePane& pane);
  // Appends an event of `type` about a terminal, with no actor (the
  // terminal's own).
  void recordTerminalEvent(std::string_view type, TerminalView& terminal);
  // An event about a pane by the given actor, none for the application
  // itself.
  void recordAppPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor);
  // The actor is the query's when given, else the application or the user.
  void recordWorkspaceEvent(std::string_view type, const DelegateWorkspace& workspace,
                            const std::any* queryActor, bool byApp, std::string_view what);
  void recordSettingsChanged(const std::vector<std::string>& keys);
  // An automation event about the application, by the user.
  void recordAppEvent(std::string_view type, std::string_view what);
  const std::shared_ptr<AutomationActivity>& activity() const { return activity_; }

 private:
  void startActivity(const std::shared_ptr<TerminalSettings>& settings);
  // Where the settings model keeps the saved settings; none without a home.
  std::shared_ptr<platform::UserDefaults> savedSettings();
  std::shared_ptr<AutomationActivity> activity_;
  std::shared_ptr<PermissionsController> permissions_;
  std::shared_ptr<platform::AppleEventBus> appleEvents_;
  // The desktop's announcements while the application runs.
  std::vector<std::shared_ptr<void>> observers_;
  std::shared_ptr<platform::WindowRequestBus> windowRequests_;
  // The explanation of a failed save that no window showed yet.
  std::optional<std::string> unshownSaveFailure_;

 private:
  AppCommands() = default;

  // The main menu's states as the delegate's rules give them.
  void updateMainMenu(platform::Menu& menu) const;
  // The settings window's questions stand over it while it is open.
  std::function<platform::Window*()> settingsWindowParent() const;

  std::weak_ptr<AppDelegate> delegate_;
  std::weak_ptr<AppCommands> self_;
  std::optional<WindowSettings> windowSettings_;
  std::function<AccessibilityDisplayOptions()> displayOptions_;
  std::function<bool(const std::string&, const std::string&)> protectedQuestion_;
  std::function<bool()> secureEntry_;
  std::shared_ptr<TerminalViewEnvironment> environment_;
  std::shared_ptr<CanvasSettings> canvasSettings_;
  std::shared_ptr<WorkingDirectoryStore> directories_;
  platform::WebViewFactory webViews_;

  // Welcome, changelog, help and updates.
  platform::Bundle bundle_ = platform::Bundle::main();
  std::shared_ptr<UpdateService> updateService_;
  std::weak_ptr<platform::Updater> updater_;

  // The go-to switcher while it lives, and what was chosen in it.
  std::shared_ptr<GoToController> goToPanel_;
  GoToRecents goToRecents_;
  // The output tools, made on first use.
  TerminalOutputExportCoordinator& outputExporter();
  TerminalImageCoordinator& imageCoordinator();
  TerminalTableCoordinator& tableCoordinator();
  void viewSelectionAsTable(TerminalView& terminal);
  void exportSelectionAsImage(TerminalView& terminal);
  // None: the key window's focused preview, if it has one.
  void exportOutput(TerminalOutputExport exported, TerminalView* terminal);
  void exportPreviewText(PreviewView& preview, TerminalOutputExport exported);
  std::shared_ptr<TerminalOutputExportCoordinator> outputExporter_;
  std::shared_ptr<TerminalImageCoordinator> imageCoordinator_;
  std::shared_ptr<TerminalTableCoordinator> tableCoordinator_;
};

}  // namespace orvane
