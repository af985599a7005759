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
#include <tuple>
#include <utility>
#include <vector>

#include "OrvaneApp/MainMenu.h"
#include "OrvaneApp/PaneZoom.h"
#include "OrvaneApp/WindowPreferences.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class DelegateCanvas;
class DelegateTerminal;
class DelegateWindow;
struct DelegateWorkspace;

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

  // ---- Terminal, pane, window and workspace commands ----
  virtual double zoomFactor() const { return 1; }
  virtual platform::Rect bounds() const { return {}; }
  // Hidden itself or inside a hidden view.
  virtual bool isHiddenOrHasHiddenAncestor() const { return false; }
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

  // ---- Terminal, pane, window and workspace commands ----
  // Set once by the delegate when it makes the view.
  std::function<void()> onZoomChange;
  std::function<void()> onWorkingDirectoryChange;
  std::function<void()> onPaneFocus;
  std::function<void(bool confirm)> onCloseRequest;
  std::function<void(DelegateTerminal&)> onSurfaceReady;
  std::function<void(DelegateTerminal&)> onSurfaceFailure;
  virtual void setLaunch(std::optional<std::string> command, std::optional<std::string> completionID) {
    (void)command;
    (void)completionID;
  }
  virtual void setInactiveDimming(int percent) { (void)percent; }
  virtual void setZoomFactor(double factor) { (void)factor; }
  virtual void setFrameSize(platform::Size size) { (void)size; }
  virtual std::optional<std::string> workingDirectory() const { return std::nullopt; }
  // The focused pane of its canvas.
  virtual bool isPaneFocused() const { return false; }
  // n of its own cells plus padding wide, 24 rows plus padding high.
  virtual platform::Size measuredTerminalSize(int columns) const {
    (void)columns;
    return {};
  }
  // The engine's cell width in pixels; 0 when unknown.
  virtual double surfaceCellWidth() const { return 0; }
  virtual void resizeSurface(bool force) { (void)force; }
  virtual void clearMouseHover() {}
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

  // ---- Terminal, pane, window and workspace commands ----
  std::function<void()> onChange;
  std::function<void(const JobsSidebarSettings&)> onSidebarSettingsChange;
  std::function<void(const NavigationBarSettings&)> onNavigationSettingsChange;
  // Terminals and previews, in canvas order.
  virtual std::vector<std::shared_ptr<DelegatePane>> panes() const { return {}; }
  virtual std::vector<std::shared_ptr<DelegateTerminal>> terminals() const { return {}; }
  virtual std::optional<int> columnIndexContaining(const DelegatePane& pane) const {
    (void)pane;
    return std::nullopt;
  }
  virtual bool isFull() const { return paneCount() >= 256; }
  virtual bool canSplit(const DelegatePane& pane) const {
    (void)pane;
    return false;
  }
  // Same column first, then the neighbouring ones; the pane itself when it
  // is a terminal.
  virtual std::shared_ptr<DelegateTerminal> nearestTerminal(const DelegatePane& pane) const {
    (void)pane;
    return nullptr;
  }
  virtual void split(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool above,
                     double share, bool selecting) {
    (void)terminal, (void)beside, (void)above, (void)share, (void)selecting;
  }
  virtual void addColumn(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool right,
                         double width) {
    (void)terminal, (void)beside, (void)right, (void)width;
  }
  virtual void appendColumn(std::shared_ptr<DelegateTerminal> terminal, double width) {
    (void)terminal, (void)width;
  }
  virtual double fittingColumnWidth() const { return 0; }
  virtual void fitTerminal(DelegateTerminal& terminal, int columns) { (void)terminal, (void)columns; }
  virtual void layoutNow() {}
  virtual void setNewTerminalColumns(int columns) { (void)columns; }
  virtual void setPreferences(const WindowPreferences& preferences) { (void)preferences; }
  virtual platform::Rect viewport() const { return {}; }
  virtual void pan(platform::Point to, bool animated) { (void)to, (void)animated; }
  virtual void refreshNavigationPlacement(bool updatingControls) { (void)updatingControls; }
  virtual void setNeedsControlsUpdate() {}
  // The terminal window whose workspaces view holds the canvas, if any.
  virtual std::shared_ptr<DelegateWindow> hostWindow() const { return nullptr; }
  // The backing scale of the canvas's window; none without a window.
  virtual std::optional<double> backingScale() const { return std::nullopt; }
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
  virtual std::vector<std::shared_ptr<DelegatePane>> previews() const { return {}; }
  virtual std::shared_ptr<DelegatePane> focusedPane() const = 0;
  virtual std::shared_ptr<DelegateCanvas> activeCanvas() const = 0;
  virtual bool isVisible() const = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual std::shared_ptr<DelegatePane> adjacentPane(DelegatePane& from, DelegateCanvas* canvas,
                                                     plinket_action_goto_split_e direction, bool cycling) = 0;

  // ---- Terminal, pane, window and workspace commands ----
  // What the window's first responder is, for the focus repair.
  struct Responder {
    bool isView = false;
    bool inThisWindow = false;
    bool hidden = false;  // itself or an ancestor
    bool isTerminal = false;
    bool hasSurface = false;
  };
  std::optional<platform::Rect> sessionFrame;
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
  virtual platform::Rect frame() const { return {}; }
  virtual platform::Rect contentBounds() const { return {}; }
  virtual bool isKey() const { return false; }
  virtual bool isFullScreen() const { return false; }
  virtual bool hasSheet() const { return false; }
  virtual bool isMiniaturized() const { return false; }
  virtual void deminiaturize() {}
  virtual void orderFront() {}
  virtual void close() {}
  virtual void center() {}
  virtual void cascadeTopLeft(platform::Point from) { (void)from; }
  // Top-left corner at a screen point, kept on the screen holding it.
  virtual void placeTopLeft(platform::Point at) { (void)at; }
  virtual bool restoreGeometry() { return false; }
  virtual void saveFrame() {}
  virtual void fitWindow(DelegateTerminal& to) { (void)to; }
  virtual void applyAppearance() {}
  virtual void reapplySettings() {}
  virtual void toggleFullScreen() {}
  virtual std::optional<double> backingScale() const { return std::nullopt; }
  virtual void setChrome(double opacity, double tint, std::optional<std::string> tintSource) {
    (void)opacity, (void)tint, (void)tintSource;
  }
  virtual std::optional<std::string> windowName() const { return std::nullopt; }
  virtual void setWindowName(std::optional<std::string> name) { (void)name; }
  virtual WindowPreferences preferences() const { return {}; }
  virtual void setPreferences(const WindowPreferences& preferences) { (void)preferences; }
  // Asks for a text in a sheet; none when cancelled.
  virtual void promptForText(const std::string& message, const std::string& detail, const std::string& text,
                             std::function<void(std::optional<std::string>)> done) {
    (void)message, (void)detail, (void)text, (void)done;
  }

  // Focus and panes.
  virtual Responder firstResponder() const { return {}; }
  virtual void makeFirstResponder(DelegatePane& pane) { (void)pane; }
  virtual void focusTerminal() {}
  // False when the pane is the only one of its canvas.
  virtual bool removePane(DelegatePane& pane) {
    (void)pane;
    return false;
  }
  virtual void updateTerminalOcclusion() {}

  // The workspaces view; false when the content view is something else.
  virtual bool hasWorkspaceHost() const { return true; }
  virtual std::vector<std::shared_ptr<DelegateWorkspace>> workspaces() const { return {}; }
  virtual size_t selectedIndex() const { return 0; }
  virtual void selectWorkspace(size_t index, bool animated) { (void)index, (void)animated; }
  virtual std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<DelegateCanvas> canvas) {
    (void)canvas;
    return nullptr;
  }
  // Shuts its terminals down and closes its previews.
  virtual void removeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) { (void)workspace; }
  // Releases it without closing its panes.
  virtual void detachWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) { (void)workspace; }
  virtual void insertWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                               const std::shared_ptr<DelegateWorkspace>& before) {
    (void)workspace, (void)before;
  }
  // True when the order changed.
  virtual bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                                const std::shared_ptr<DelegateWorkspace>& before) {
    (void)workspace, (void)before;
    return false;
  }
  virtual void renameWorkspace(size_t index) { (void)index; }
  virtual void refreshWorkspaces(bool updatingControls) { (void)updatingControls; }
  virtual void setAllWorkspacesCollapsed(bool collapsed) { (void)collapsed; }
  virtual void endOverview() {}
  // Applies the overview's arrangement, chooses nothing, keeps the focus.
  virtual void dismissOverview() {}
  virtual void scheduleActivityRefresh() {}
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
  // ---- Terminal, pane, window and workspace commands ----
  virtual void activate() {}
  virtual std::optional<double> mainScreenScale() const { return std::nullopt; }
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

  // ---- Terminal, pane, window and workspace commands ----
  // The toolkit's objects: a terminal view (not yet in a window, no
  // surface), an empty terminal window, a canvas for one of its workspaces.
  virtual std::shared_ptr<DelegateTerminal> makeTerminalView(platform::Rect frame,
                                                             const std::string& directory,
                                                             const std::string& terminalID) {
    (void)frame, (void)directory, (void)terminalID;
    return nullptr;
  }
  virtual std::shared_ptr<DelegateWindow> makeTerminalWindow(platform::Rect contentRect) {
    (void)contentRect;
    return nullptr;
  }
  virtual std::shared_ptr<DelegateCanvas> makeCanvas(DelegateWindow& window) {
    (void)window;
    return nullptr;
  }
  // The settings the commands read.
  virtual std::string startingDirectory() const { return "/"; }
  virtual std::string newWorkspaceDirectory(const std::optional<std::string>& explicitDirectory,
                                            const std::optional<std::string>& inherited,
                                            const std::string& fallback) const {
    (void)inherited;
    return explicitDirectory.value_or(fallback);
  }
  virtual int newTerminalColumns() const { return 80; }
  virtual int inactiveDimming() const { return 0; }
  // Chrome opacity and tint (percentages) and the tint's source colour.
  virtual std::tuple<int, int, std::string> chromeSettings() const { return {100, 0, ""}; }
  virtual bool hasWindowSettings() const { return true; }
  // The settings' estimate of one cell at a zoom and backing scale.
  virtual CellMetrics cell(double zoom, double scale) const {
    return {PreviewScale::estimatedCellWidth({}, 13 * zoom, scale), 0};
  }
  // Undo Close's records and the kept output of a terminal.
  virtual void recordPaneClose(DelegateTerminal& terminal) { (void)terminal; }
  virtual void recordWorkspaceClose(const std::shared_ptr<DelegateWorkspace>& workspace,
                                    DelegateWindow& window) {
    (void)workspace, (void)window;
  }
  virtual void recordWindowClose(DelegateWindow& window) { (void)window; }
  virtual void removeKeptOutput(const std::string& terminalID) { (void)terminalID; }
  // The go-to switcher, when open, forgets a pane or a workspace.
  virtual void goToSourceWillClose(DelegatePane* pane, DelegateWorkspace* workspace) {
    (void)pane, (void)workspace;
  }
  // The actor is the query's when given, else the application or the user.
  virtual void recordWorkspaceEvent(std::string_view type, const DelegateWorkspace& workspace,
                                    const std::any* queryActor, bool byApp, std::string_view what) {
    (void)type, (void)workspace, (void)queryActor, (void)byApp, (void)what;
  }
  // An event whose actor is the application itself.
  virtual void recordAppPaneEvent(std::string_view type, DelegatePane& pane) { (void)type, (void)pane; }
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
