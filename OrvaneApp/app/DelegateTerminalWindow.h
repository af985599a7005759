// The application delegate's face of a real terminal window: it owns the
// window (a TerminalWindow whose content is a workspaces view), keeps the
// delegate's workspace records in step with the view's workspaces, and
// tells the delegate what happens to the window.
#pragma once

#include <memory>
#include <unordered_map>

#include "OrvaneApp/app/AppDelegateHosts.h"

namespace orvane {

class AppDelegate;
class TerminalWindow;
class TerminalWorkspace;
class TerminalWorkspacesView;
class WorkspaceMover;
struct WindowSettings;
namespace platform {
class Window;
}

// Owned through shared pointers only: the constructor is private, so make() is the way to get one,
// and callbacks depend on shared_from_this() working.
class DelegateTerminalWindow final : public DelegateWindow, public std::enable_shared_from_this<DelegateTerminalWindow> {
 public:
  // The settings are copied into the window. The delegate is held weakly, so the caller keeps it
  // alive.
  static std::shared_ptr<DelegateTerminalWindow> make(platform::Rect contentRect, const WindowSettings& settings,
                                                      plinket_app_t app, std::weak_ptr<AppDelegate> delegate);
  ~DelegateTerminalWindow() override;

  // The face of a terminal window, none for any other window.
  static std::shared_ptr<DelegateTerminalWindow> of(const platform::Window* window);
  // The terminal window that was key last, if it is still open.
  static std::shared_ptr<DelegateTerminalWindow> front();

  // Both this and workspacesView() return references into objects the face owns, set once in
  // make(). Hold the face for as long as the reference is used.
  TerminalWindow& window() const;
  TerminalWorkspacesView& workspacesView() const { return *workspaces_; }

  // ---- AppWindow ----
  void performClose() override;

  // ---- The window's panes ----
  std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const override;
  std::shared_ptr<DelegatePane> focusedDelegatePane() const override;
  // Null when the active canvas is not a terminal canvas, or when there is none.
  std::shared_ptr<DelegateCanvas> activeDelegateCanvas() const override;
  bool isVisible() const override;
  void makeKeyAndOrderFront() override;
  // Returns null if `from` has no view. A null `canvas` is passed on to the window as it is.
  std::shared_ptr<DelegatePane> adjacentDelegatePane(DelegatePane& from, DelegateCanvas* canvas,
                                             plinket_action_goto_split_e direction, bool cycling) override;
  // This implementation always returns a list, empty if there are no workspaces, and never
  // nullopt.
  std::optional<std::vector<WorkspaceFacts>> workspaces() const override;
  const std::optional<std::string>& windowName() const override;
  void setWindowName(std::optional<std::string> name) override;
  TerminalSession::Frame frame() const override;
  void setFrame(const TerminalSession::Frame& frame) override;
  bool inFullScreen() const override;
  std::optional<TerminalSession::Frame> sessionFrame() const override;
  void setSessionFrame(const TerminalSession::Frame& frame) override;
  void centerContent() override;
  // Gives the preferences as JSON text, the form that setPreferences() reads back.
  std::optional<std::string> preferences() const override;
  void setPreferences(const std::string& preferences) override;
  void orderFront() override;
  void focusTerminal() override;
  void makePaneFirstResponder(DelegatePane& pane) override;
  void showTitle() override;
  void selectWorkspace(int64_t index) override;
  void setSelectedTitle(std::optional<std::string> title) override;
  void setSelectedSidebarCollapsed(bool collapsed) override;
  void setSelectedID(const Uuid& id) override;
  void setWorkspaceTitle(const Uuid& workspace, const std::string& title) override;
  void reorderSelected(int64_t before) override;
  bool onScreen() const override;
  void replaceSelected(std::shared_ptr<DelegateCanvas> canvas) override;
  std::shared_ptr<DelegatePane> focusedDelegatePreview() const override;
  std::vector<std::shared_ptr<DelegatePane>> previews() const override;

  // ---- The window itself ----
  platform::Rect contentBounds() const override;
  bool isKey() const override;
  bool isFullScreen() const override;
  bool sheetShown() const override;
  bool isMiniaturized() const override;
  void deminiaturize() override;
  void close() override;
  void cascadeTopLeft(platform::Point from) override;
  void placeTopLeft(platform::Point at) override;
  bool restoreGeometry() override;
  void saveFrame() override;
  void fitWindow(DelegateTerminal& to) override;
  void applyAppearance() override;
  void reapplySettings() override;
  void toggleFullScreen() override;
  std::optional<double> backingScale() const override;
  void setChrome(double opacity, double tint, std::optional<std::string> tintSource) override;
  void setWorkspaceHostNeedsLayout() override;
  // Returns a copy, so changing it has no effect until it is given to setWindowPreferences().
  WindowPreferences windowPreferences() const override { return preferences_; }
  void setWindowPreferences(const WindowPreferences& preferences) override;
  void promptForText(const std::string& message, const std::string& detail, const std::string& text,
                     const std::string& action, std::function<void(std::optional<std::string>)> done) override;
  ResponderFacts firstResponderFacts() const override;
  bool responderCanUndo() const override;
  // Acts on a focused text field and does nothing for other responders; ask responderCanUndo()
  // first to learn whether there is anything to undo.
  void responderUndo() override;
  bool removeDelegatePane(DelegatePane& pane) override;
  void updateTerminalOcclusion() override;

  // ---- Workspaces ----
  bool hasWorkspaceHost() const override { return true; }
  // More than a getter: it also creates missing records, refreshes existing ones and forgets those
  // of departed workspaces.
  std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const override;
  size_t selectedIndex() const override;
  // Returns the new workspace's record, or null when given no canvas.
  std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<DelegateCanvas> canvas) override;
  void removeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) override;
  void detachWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) override;
  void insertWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                       const std::shared_ptr<DelegateWorkspace>& before) override;
  bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                        const std::shared_ptr<DelegateWorkspace>& before) override;
  void renameWorkspace(size_t index) override;
  void refreshWorkspaces(bool updatingControls) override;
  void setAllWorkspacesCollapsed(bool collapsed) override;
  void endOverview() override;
  void dismissOverview() override;
  void scheduleActivityRefresh() override;

 private:
  // Both classes are nested so that they can use the face's private members: Window reads
  // `delegate_`, and Mover reads `window_` and `workspaces_` and calls record().
  class Window;
  class Mover;
  DelegateTerminalWindow() = default;
  // Called once from make(), after the window and the view have been created.
  void connect();
  // The delegate's record of a view's workspace, made when first asked.
  std::shared_ptr<DelegateWorkspace> record(const std::shared_ptr<TerminalWorkspace>& workspace) const;
  // The reverse of record(): null for a null record or one whose id no workspace in this window
  // has.
  std::shared_ptr<TerminalWorkspace> workspaceOf(const std::shared_ptr<DelegateWorkspace>& record) const;

  // Shared, because others may hold the window for a while after the face is gone; its events are
  // then dropped.
  std::shared_ptr<Window> window_;
  // Also the content view of `window_`. Workspaces live here; `records_` only mirrors them.
  std::shared_ptr<TerminalWorkspacesView> workspaces_;
  // Weak, so an open window does not keep the delegate alive.
  std::weak_ptr<AppDelegate> delegate_;
  std::shared_ptr<WorkspaceMover> mover_;
  // The last preferences set; canvases added by appendWorkspace() start with them.
  WindowPreferences preferences_;
  // Mutable because record() and workspaceList() are const yet add and drop entries. The keys do
  // not own their workspaces, so an entry must go when its workspace leaves the window.
  mutable std::unordered_map<const TerminalWorkspace*, std::shared_ptr<DelegateWorkspace>> records_;
};

}  // namespace orvane
