// The few faces of the application's other controllers that the delegate
// talks to: terminal views, terminal windows, canvases, the desktop
// application and the commands of the windows, session and settings code.
// Each is an abstract class shaped like the real type's members the
// delegate uses.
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
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class DelegateTerminal;
class DelegateWindow;
struct DelegateWorkspace;

// Any window of the application; terminal windows are DelegateWindows.
class AppWindow {
 public:
  virtual ~AppWindow() = default;
  virtual void performClose() = 0;
};

// The terminal window a pane sits in: its canvas's.
inline std::shared_ptr<DelegateWindow> paneWindow(const DelegatePane& pane) {
  auto canvas = pane.delegateCanvas();
  return canvas ? canvas->hostWindow() : nullptr;
}

// One workspace of a window, in the window's order.
struct WorkspaceFacts {
  Uuid id;
  std::optional<std::string> title;  // the user's own
  std::string displayName;           // the title, or "Workspace N"
  std::shared_ptr<DelegateCanvas> canvas;
  bool selected = false;
  bool sidebarCollapsed = true;
};

// One workspace of a window, shared by reference like the real one.
struct DelegateWorkspace {
  std::string id;
  std::shared_ptr<DelegateCanvas> canvas;
  std::optional<std::string> title;
};

// What the delegate uses of a terminal window.
class DelegateWindow : public AppWindow {
 public:
  // Every terminal of every workspace, in order.
  virtual std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const = 0;
  virtual std::vector<std::shared_ptr<DelegatePane>> previews() const = 0;
  virtual std::shared_ptr<DelegatePane> focusedPane() const = 0;
  virtual std::shared_ptr<DelegateCanvas> activeCanvas() const = 0;
  virtual bool isVisible() const = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual std::shared_ptr<DelegatePane> adjacentPane(DelegatePane& from, DelegateCanvas* canvas,
                                                     plinket_action_goto_split_e direction, bool cycling) = 0;
  // ---- Session, records, queries and find ----
  // The workspaces in order; none when the content is no workspaces view.
  virtual std::optional<std::vector<WorkspaceFacts>> workspaces() const = 0;
  virtual std::optional<std::string> windowName() const = 0;
  virtual void setWindowName(std::optional<std::string> name) = 0;
  virtual TerminalSession::Frame frame() const = 0;
  virtual void setFrame(const TerminalSession::Frame& frame) = 0;
  // In full screen or going into or out of it.
  virtual bool inFullScreen() const = 0;
  // The frame outside full screen that the window commands keep.
  virtual std::optional<TerminalSession::Frame> sessionFrame() const = 0;
  virtual void setSessionFrame(const TerminalSession::Frame& frame) = 0;
  // Whether the frame meets the visible area of some screen.
  virtual bool onScreen() const = 0;
  virtual void center() = 0;
  // The window's preferences as their compact JSON object.
  virtual std::optional<std::string> preferences() const = 0;
  virtual void setPreferences(const std::string& preferences) = 0;
  virtual void orderFront() = 0;
  virtual void focusTerminal() = 0;
  virtual void makeFirstResponder(DelegatePane& pane) = 0;
  virtual void showTitle() = 0;
  // The selected workspace: selection without animation, its title, id and
  // sidebar, and moving it before the workspace at an index.
  virtual void selectWorkspace(int64_t index) = 0;
  virtual void setSelectedTitle(std::optional<std::string> title) = 0;
  virtual void setSelectedID(const Uuid& id) = 0;
  virtual void setSelectedSidebarCollapsed(bool collapsed) = 0;
  // Any workspace's own title, by its identifier.
  virtual void setWorkspaceTitle(const Uuid& workspace, const std::string& title) = 0;
  virtual void reorderSelected(int64_t before) = 0;
  // Shows `canvas` in place of the selected workspace, keeping its title.
  virtual void replaceSelected(std::shared_ptr<DelegateCanvas> canvas) = 0;
  virtual std::shared_ptr<DelegatePane> focusedPreview() const = 0;

  // ---- Terminal, pane, window and workspace commands ----
  // What the window's first responder is, for the focus repair.
  struct Responder {
    bool isView = false;
    bool inThisWindow = false;
    bool hidden = false;  // itself or an ancestor
    bool isTerminal = false;
    bool hasSurface = false;
    bool isTextView = false;        // a field editor
    bool inFocusedPreview = false;  // inside the focused preview's page
  };
  // The window offers every key-down and key equivalent here first; true
  // when handled.
  std::function<bool(const MenuChord& chord, bool keyDown)> onShortcut;
  // The first responder's undo manager.
  virtual bool responderCanUndo() const = 0;
  virtual void responderUndo() = 0;
  bool fitsFirstTerminal = false;
  bool isChangingFullscreen = false;
  std::function<void()> onAppearanceChange;
  std::function<void(const WindowPreferences&)> onPreferencesChange;
  // Of its workspaces view.
  std::function<void()> onWorkspacesChange;
  std::function<void(const std::string& kind, const std::shared_ptr<DelegateWorkspace>&)> onWorkspaceActivity;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&)> onWorkspaceArranged;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&)> onWorkspaceClose;

  // The window.
  virtual platform::Rect contentBounds() const = 0;
  virtual bool isKey() const = 0;
  virtual bool isFullScreen() const = 0;
  virtual bool hasSheet() const = 0;
  virtual bool isMiniaturized() const = 0;
  virtual void deminiaturize() = 0;
  virtual void close() = 0;
  virtual void cascadeTopLeft(platform::Point from) = 0;
  // Top-left corner at a screen point, kept on the screen holding it.
  virtual void placeTopLeft(platform::Point at) = 0;
  virtual bool restoreGeometry() = 0;
  virtual void saveFrame() = 0;
  virtual void fitWindow(DelegateTerminal& to) = 0;
  virtual void applyAppearance() = 0;
  virtual void reapplySettings() = 0;
  virtual void toggleFullScreen() = 0;
  virtual std::optional<double> backingScale() const = 0;
  virtual void setChrome(double opacity, double tint, std::optional<std::string> tintSource) = 0;
  // The workspaces view lays itself out again (the chrome width changed).
  virtual void setWorkspaceHostNeedsLayout() = 0;
  virtual WindowPreferences windowPreferences() const = 0;
  virtual void setWindowPreferences(const WindowPreferences& preferences) = 0;
  // Asks for a text in a sheet whose first button is `action`; none when
  // cancelled. An empty detail shows none.
  virtual void promptForText(const std::string& message, const std::string& detail, const std::string& text,
                             const std::string& action, std::function<void(std::optional<std::string>)> done) = 0;

  // Focus and panes.
  virtual Responder firstResponder() const = 0;
  // False when the pane is the only one of its canvas.
  virtual bool removePane(DelegatePane& pane) = 0;
  virtual void updateTerminalOcclusion() = 0;

  // The workspaces view; false when the content view is something else.
  virtual bool hasWorkspaceHost() const { return workspaces().has_value(); }
  // The workspaces as shared handles, in order.
  virtual std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const = 0;
  virtual size_t selectedIndex() const = 0;
  virtual std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<DelegateCanvas> canvas) = 0;
  // Shuts its terminals down and closes its previews.
  virtual void removeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) = 0;
  // Releases it without closing its panes.
  virtual void detachWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) = 0;
  virtual void insertWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                               const std::shared_ptr<DelegateWorkspace>& before) = 0;
  // True when the order changed.
  virtual bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                                const std::shared_ptr<DelegateWorkspace>& before) = 0;
  virtual void renameWorkspace(size_t index) = 0;
  virtual void refreshWorkspaces(bool updatingControls) = 0;
  virtual void setAllWorkspacesCollapsed(bool collapsed) = 0;
  virtual void endOverview() = 0;
  // Applies the overview's arrangement, chooses nothing, keeps the focus.
  virtual void dismissOverview() = 0;
  virtual void scheduleActivityRefresh() = 0;
};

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
