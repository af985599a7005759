// The delegate's protocol of a terminal window: its workspaces as the
// delegate keeps records of them, its panes and focus, its frame and
// chrome, and the callbacks through which the window reports to the
// delegate. Any other window of the application is only an AppWindow.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/Uuid.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalWindow;
struct DelegateWorkspace;
class TerminalCanvasView;
class TerminalView;
// The menu's form of a chord; the delegate, which reads it, knows it whole.
struct MenuChord;

// Any window of the application; terminal windows are DelegateWindows.
class AppWindow {
 public:
  virtual ~AppWindow() = default;
  virtual void performClose() = 0;
};

// The terminal window a pane sits in: its canvas's.
std::shared_ptr<TerminalWindow> paneWindow(const DelegatePane& pane);

// One workspace of a window, in the window's order.
struct WorkspaceFacts {
  Uuid id;
  std::optional<std::string> title;  // the user's own
  std::string displayName;           // the title, or "Workspace N"
  std::shared_ptr<TerminalCanvasView> canvas;
  bool selected = false;
  bool sidebarCollapsed = true;
};

// One workspace of a window, shared by reference like the real one.
struct DelegateWorkspace {
  std::string id;
  std::shared_ptr<TerminalCanvasView> canvas;
  std::optional<std::string> title;
};

// What the delegate uses of a terminal window.
class TerminalWindow : public AppWindow {
 public:
  // Every terminal of every workspace, in order.
  virtual std::vector<std::shared_ptr<TerminalView>> terminalViews() const = 0;
  virtual std::vector<std::shared_ptr<DelegatePane>> previews() const = 0;
  virtual std::shared_ptr<DelegatePane> focusedDelegatePane() const = 0;
  virtual std::shared_ptr<TerminalCanvasView> activeCanvasView() const = 0;
  virtual bool isVisible() const = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual std::shared_ptr<DelegatePane> adjacentDelegatePane(DelegatePane& from, TerminalCanvasView* canvas,
                                                             plinket_action_goto_split_e direction,
                                                             bool cycling) = 0;
  // ---- Session, records, queries and find ----
  // The workspaces in order; none when the content is no workspaces view.
  virtual std::optional<std::vector<WorkspaceFacts>> workspaces() const = 0;
  virtual const std::optional<std::string>& windowName() const = 0;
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
  // Puts the content in the middle of its screen's visible frame.
  virtual void centerContent() = 0;
  // The window's preferences as their compact JSON object.
  virtual std::optional<std::string> preferences() const = 0;
  virtual void setPreferences(const std::string& preferences) = 0;
  virtual void orderFront() = 0;
  virtual void focusTerminal() = 0;
  virtual void makePaneFirstResponder(DelegatePane& pane) = 0;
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
  virtual void replaceSelected(std::shared_ptr<TerminalCanvasView> canvas) = 0;
  virtual std::shared_ptr<DelegatePane> focusedDelegatePreview() const = 0;

  // ---- Terminal, pane, window and workspace commands ----
  // What the window's first responder is, for the focus repair.
  struct ResponderFacts {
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
  std::function<bool(const MenuChord& chord, bool keyDown)> onMenuShortcut;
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
  // A sheet or an alert is in front of it.
  virtual bool sheetShown() const = 0;
  virtual bool isMiniaturized() const = 0;
  virtual void deminiaturize() = 0;
  virtual void close() = 0;
  virtual void cascadeTopLeft(platform::Point from) = 0;
  // Top-left corner at a screen point, kept on the screen holding it.
  virtual void placeTopLeft(platform::Point at) = 0;
  virtual bool restoreGeometry() = 0;
  virtual void saveFrame() = 0;
  virtual void fitWindow(TerminalView& to) = 0;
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
  virtual ResponderFacts firstResponderFacts() const = 0;
  // False when the pane is the only one of its canvas.
  virtual bool removeDelegatePane(DelegatePane& pane) = 0;
  virtual void updateTerminalOcclusion() = 0;

  // The workspaces view; false when the content view is something else.
  virtual bool hasWorkspaceHost() const = 0;
  // The workspaces as shared handles, in order.
  virtual std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const = 0;
  virtual size_t selectedIndex() const = 0;
  virtual std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<TerminalCanvasView> canvas) = 0;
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

}  // namespace orvane
