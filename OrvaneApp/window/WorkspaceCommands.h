// Making workspaces (a canvas and its wiring, New Workspace, a workspace
// for a launch or a restore), the Workspace menu's commands on the front
// window (close, rename, fold and unfold all, the previous and next
// workspace, around the ends), and moving a workspace to another place,
// another window or a new window. Without a front window the menu's
// commands do nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "OrvaneApp/window/WindowRecords.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class NewPaneSize;
class TerminalCanvasView;
class TerminalView;
class TerminalWindow;
class WindowRegistry;
struct DelegateWorkspace;

class WorkspaceCommands : public std::enable_shared_from_this<WorkspaceCommands> {
 public:
  // The canvases made here call back through a weak handle, so that a
  // canvas outliving its maker does nothing.
  static std::shared_ptr<WorkspaceCommands> make(std::shared_ptr<WindowRegistry> registry,
                                                 const NewPaneSize& sizes);

  // Set by the owner: a workspace closed as the user closes it; a new
  // window that inherits from another, none when it could not be made; and
  // the windows changed by a move.
  std::function<void(const std::shared_ptr<DelegateWorkspace>&, TerminalWindow&)> closeWorkspace;
  std::function<std::shared_ptr<TerminalWindow>(TerminalWindow& inheriting)> newWindow;
  std::function<void()> moved;
  // Set by the owner, for making workspaces: whether terminals can be made
  // (an engine app runs); a bare canvas for a window, none when it could
  // not be made; a new terminal of a frame, folder, zoom, command,
  // completion and identifier; the folder a workspace starts in from an
  // explicit and an inherited one; a New Workspace without a window; and
  // a workspace or canvas that changed, for the session.
  std::function<bool()> canMakeTerminals;
  std::function<std::shared_ptr<TerminalCanvasView>(TerminalWindow&)> constructCanvas;
  std::function<std::shared_ptr<TerminalView>(platform::Rect, const std::string& directory, double zoom,
                                              std::optional<std::string> launchCommand,
                                              std::optional<std::string> launcherCompletionID,
                                              std::optional<std::string> terminalID)>
      makeTerminal;
  std::function<std::string(const std::optional<std::string>& explicitDirectory,
                            const std::optional<std::string>& inherited)>
      directory;
  std::function<void()> openWindow;
  std::function<void()> changed;

  // A canvas wired to the window holding it, not yet in a workspace.
  std::shared_ptr<TerminalCanvasView> makeCanvas(TerminalWindow& window);
  // A workspace with one terminal, focused; none when it could not be made.
  std::shared_ptr<TerminalView> fill(TerminalWindow& window, std::optional<std::string> explicitDirectory,
                                     std::optional<std::string> launchCommand,
                                     std::optional<std::string> launcherCompletionID,
                                     std::optional<std::string> terminalID, WorkspaceIdentity identity = {});
  // The first workspace of a new window, its terminal inheriting from the
  // previous window's focused pane, and the fitting of the first window;
  // none when it could not be made.
  std::shared_ptr<TerminalView> fillWindow(TerminalWindow& window, TerminalWindow* previous,
                                           std::optional<std::string> explicitDirectory,
                                           std::optional<std::string> launchCommand,
                                           std::optional<std::string> launcherCompletionID,
                                           std::optional<std::string> terminalID,
                                           WorkspaceIdentity identity = {});
  // New Workspace in the front window, else a new window.
  void newWorkspace();
  // False when no workspace could be added.
  bool add(TerminalWindow& window, std::optional<std::string> startingDirectory,
           std::optional<std::string> launchCommand, std::optional<std::string> launcherCompletionID,
           std::optional<std::string> terminalID, bool withTerminal, WorkspaceIdentity identity = {});

  void closeCurrent();
  void renameCurrent();
  void setAllCollapsed(bool collapsed);
  void select(int delta);
  // Into another window before a workspace (or at its end), or into a new
  // window at a screen point when `to` is null; false when refused.
  bool move(const std::shared_ptr<DelegateWorkspace>& workspace, TerminalWindow* to,
            const std::shared_ptr<DelegateWorkspace>& before, std::optional<platform::Point> at);

 private:
  WorkspaceCommands(std::shared_ptr<WindowRegistry> registry, const NewPaneSize& sizes)
      : registry_(std::move(registry)), sizes_(sizes) {}

  std::shared_ptr<WindowRegistry> registry_;
  const NewPaneSize& sizes_;
};

}  // namespace orvane
