// The faces of the desktop application and of the commands of the
// windows, session, settings and automation code that the delegate talks
// to. The protocols of its terminals, canvases and windows sit beside
// those types. Each is an abstract class shaped like the real type's
// members the delegate uses.
#pragma once

#include <any>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "OrvaneApp/app/MainMenu.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/canvas/DelegateCanvas.h"
#include "OrvaneApp/session/ClosedItem.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/DelegateTerminal.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "OrvaneApp/window/DelegateWindow.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

// The application's state the delegate asks of the toolkit.
class DelegateApplication {
 public:
  virtual ~DelegateApplication() = default;
  virtual std::shared_ptr<AppWindow> keyWindow() const = 0;
  virtual std::shared_ptr<AppWindow> mainWindow() const = 0;
  virtual bool isActive() const = 0;
  virtual bool isDark() const = 0;
  // The desktop itself is ending the session (logging out, shutting down).
  virtual bool systemIsQuitting() const = 0;
  // Asks to quit: the delegate's should-terminate answer, then the end.
  virtual void terminate() = 0;
  virtual void beep() = 0;
  virtual void activateIgnoringOtherApps() = 0;
  // ---- Terminal, pane, window and workspace commands ----
  virtual std::optional<double> mainScreenScale() const = 0;
  // Whether the key window's focused widget takes typed text.
  virtual bool editingText() const = 0;
  // Sends an action along the responder chain, from `terminal` when one is
  // given; true when something performed it.
  virtual bool sendAction(std::string_view selector, DelegateTerminal* terminal) = 0;
  // A modal alert with the action's button and "Cancel"; true for the
  // action.
  virtual bool confirm(const std::string& title, const std::string& detail, const std::string& action) = 0;
  // Asks the desktop to open a URL; false when nothing handles it.
  virtual bool openURL(std::string_view url) = 0;
  // A modal alert; the index of the button that ended it.
  virtual size_t alert(const std::string& message, const std::string& detail,
                       const std::vector<std::string>& buttons) = 0;
  // The quit question: an alert with a checkbox "Restore terminal output
  // when Orvane reopens"; answers (confirmed, checked).
  virtual std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail,
                                          const std::string& action, bool checked) = 0;
};

// A window another controller owns that the delegate only brings forward.
class PresentedWindow {
 public:
  virtual ~PresentedWindow() = default;
  virtual void present() = 0;
};

// The commands of the windows, session, settings and automation code that
// the delegate calls.
class DelegateCommands {
 public:
  virtual ~DelegateCommands() = default;
  // Closes a preview, asking first, and keeps it for undo.
  virtual void closePreview(DelegatePane& pane) = 0;
  virtual void shutdownTerminals(const std::vector<std::shared_ptr<DelegateTerminal>>& terminals) = 0;
  // Aliases and events. An actor is the event model's, opaque here; none
  // is the user.
  virtual std::shared_ptr<DelegatePane> aliasedPreview(std::string_view alias) = 0;
  virtual std::optional<std::any> queryActor() const = 0;
  virtual void recordPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor) = 0;
  // Appends an event of `type` about a terminal, with no actor (the
  // terminal's own).
  virtual void recordTerminalEvent(std::string_view type, DelegateTerminal& terminal) = 0;
  // Appends a settings.changed event by the user naming the changed fields.
  virtual void recordSettingsChanged(const std::vector<std::string>& keys) = 0;
  // Launch-time services of other subsystems, in launch order. The launch
  // event is answered from here on; automation's queries once it starts.
  virtual void registerLaunchEvent() = 0;
  virtual void removeRemoteDownloads() = 0;
  virtual void startAutomation() = 0;
  virtual void stopAutomation() = 0;
  virtual void loadShortcuts() = 0;
  // The store of working directories that every terminal shares.
  virtual void loadDirectoryStore() = 0;
  virtual void startNotifications() = 0;
  // Turns window tabbing off and installs the menu as the main, windows
  // and help menus.
  virtual void installMainMenu(const std::vector<MenuItem>& menu) = 0;
  // The desktop's keyboard layouts, screens and display options reach the
  // delegate from here on.
  virtual void installObservers() = 0;
  virtual bool startUpdateService() = 0;
  virtual bool presentDeferredUpdate() = 0;
  virtual bool isRelaunchingForUpdate() const = 0;
  virtual bool shouldShowWelcome() = 0;
  // The welcome and changelog windows; `onClose` runs when the window
  // closes.
  virtual std::shared_ptr<PresentedWindow> makeWelcome(std::function<void()> onClose) = 0;
  virtual std::shared_ptr<PresentedWindow> makeChangelog(std::optional<std::string> feedURL,
                                                         std::function<void()> onClose) = 0;
  // A string of the bundle's Info dictionary.
  virtual std::optional<std::string> infoString(std::string_view key) const = 0;
  // Whether the update code accepts a feed URL.
  virtual bool feedAccepted(std::string_view url) const = 0;
  // Registers the bundle's help books and opens `book` at "index".
  virtual bool openHelpBook(std::string_view book) = 0;
  virtual std::string feedbackURL() const = 0;
  virtual std::string feedbackAddress() const = 0;
  virtual void checkForUpdates() = 0;
  // The name the user gave a launcher slot (0 to 9), empty for none.
  virtual std::string launcherName(int slot) const = 0;
  virtual void refreshNotificationAuthorization() = 0;
  virtual void finishOutputExports() = 0;
  // A terminal window is about to close: its save questions go with it.
  virtual void outputWindowWillClose(AppWindow& window) = 0;
  // The enabling rules of menu items whose state other controllers own
  // (launchers, exports, sidebars, pins, undo): none leaves the item as the
  // delegate's own rules made it.
  virtual std::optional<bool> validateMenuItem(std::string_view selector, std::string& title, bool& checked) = 0;
  // Performs a command those controllers own; false for another.
  virtual bool performMenuItem(std::string_view selector) = 0;
  virtual void closeGoToPanel() = 0;
  // The saved settings as an engine configuration, owned by the caller.
  virtual plinket_config_t loadSavedConfig() = 0;
  // Window colours and decorations from a configuration.
  virtual void makeWindowSettings(plinket_config_t config) = 0;
  // ---- Session, close history, queries and find ----
  // A preview not yet placed; none when the address is refused.
  virtual std::shared_ptr<DelegatePane> makePreview(const TerminalSession::Preview& saved,
                                                    const SessionUUID& id, bool deferred) = 0;
  // Whether the web target policy still lets a preview show the address.
  virtual bool previewAllowed(std::string_view url) const { return sessionPreviewAllowed(url); }
  // An automation event about the application, by the user.
  virtual void recordAppEvent(std::string_view type, std::string_view what) = 0;
  // The handlers of the other query verbs: true when they took the query.
  // The events verb, which may turn the connection into an event stream.
  virtual bool performEventsQuery(const TerminalQuery& query, const QueryCaller& caller, bool once,
                                  const std::shared_ptr<QueryConnection>& connection,
                                  const QueryCompletion& completion) = 0;
  // The preview verbs; `source` is the asking terminal's identifier.
  virtual bool performPreviewQuery(const TerminalQuery& query, const std::optional<std::string>& source,
                                   const QueryCompletion& completion) = 0;
  virtual void setUpAgentChannel(DelegateTerminal& terminal, const std::string& token,
                                 const std::string& host) = 0;
  // The go-to panel in its text scope with a query typed.
  virtual void presentTextSearch(const std::string& query) = 0;
  // The go-to panel over the key terminal window: every row, or the
  // commands alone.
  virtual void showGoTo(bool commands) = 0;

  // ---- Terminal, pane, window and workspace commands ----
  // The toolkit's objects: a terminal view (not yet in a window, no
  // surface), an empty terminal window, a canvas for one of its workspaces.
  virtual std::shared_ptr<DelegateTerminal> constructTerminalView(platform::Rect frame,
                                                                  const std::string& directory,
                                                                  const std::string& terminalID) = 0;
  virtual std::shared_ptr<DelegateWindow> constructTerminalWindow(platform::Rect contentRect) = 0;
  virtual std::shared_ptr<DelegateCanvas> constructCanvas(DelegateWindow& window) = 0;
  // The folder new terminals start in when nothing else names one.
  virtual std::string startingDirectory() const = 0;
  virtual int inactiveDimming() const = 0;
  // Chrome opacity and tint (percentages) and the tint's source colour.
  virtual std::tuple<int, int, std::string> chromeSettings() const = 0;
  virtual bool hasWindowSettings() const = 0;
  // The go-to switcher, when open, forgets a pane or a workspace.
  virtual void goToSourceWillClose(DelegatePane* pane, DelegateWorkspace* workspace) = 0;
  // The actor is the query's when given, else the application or the user.
  virtual void recordWorkspaceEvent(std::string_view type, const DelegateWorkspace& workspace,
                                    const std::any* queryActor, bool byApp, std::string_view what) = 0;
  // An event about a pane by the given actor, none for the application
  // itself.
  virtual void recordAppPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor) = 0;
};

}  // namespace orvane
