// Making terminal windows: a window placed, dressed and listed, wired to
// report up; New Window; and a window for a launch or a restore. A new
// window's first workspace is WorkspaceCommands'.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "OrvaneApp/window/WindowRecords.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class LastWindowPreferences;
class TerminalWindow;
class WindowRegistry;
class WorkspaceCommands;
struct DelegateWorkspace;

class WindowMaker : public std::enable_shared_from_this<WindowMaker> {
 public:
  // The windows made here call back through a weak handle, so that a
  // window outliving its maker does nothing.
  static std::shared_ptr<WindowMaker> make(std::shared_ptr<WindowRegistry> registry,
                                           std::shared_ptr<WorkspaceCommands> workspaces,
                                           LastWindowPreferences& lastPreferences);

  // Set by the owner: whether windows can be made (an engine app runs); a
  // bare window of a content frame, none when it could not be made; the
  // chrome's opacity and tint in percent and the tint's source; whether a
  // session is being restored; bringing the application forward.
  std::function<bool()> canMakeWindows;
  std::function<std::shared_ptr<TerminalWindow>(platform::Rect)> construct;
  std::function<std::tuple<int, int, std::string>()> chrome;
  std::function<bool()> restoring;
  std::function<void()> activate;
  // Set by the owner, heard from each window: its workspaces changed; a
  // workspace's activity of a kind, and one arranged; a workspace closed
  // as the user closes it.
  std::function<void()> workspacesChanged;
  std::function<void(const std::string& kind, const std::shared_ptr<DelegateWorkspace>&)> workspaceActivity;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&)> workspaceArranged;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&, TerminalWindow&)> closeWorkspace;

  // A listed window without workspaces, inheriting from the previous one
  // (else the active one, else the last preferences); none when it could
  // not be made.
  std::shared_ptr<TerminalWindow> window(TerminalWindow* previous);
  // New Window: a window with one terminal, made key.
  void newWindow();
  // A window with a terminal of the folder, command, completion and
  // identifier, or with an empty workspace, of the identity given; made key
  // with `activate`, else only ordered front; none when it could not be made.
  std::shared_ptr<TerminalWindow> terminalWindow(TerminalWindow* previous,
                                                 std::optional<std::string> startingDirectory,
                                                 std::optional<std::string> launchCommand,
                                                 std::optional<std::string> launcherCompletionID,
                                                 std::optional<std::string> terminalID, bool activate,
                                                 bool withTerminal, WorkspaceIdentity identity = {});

 private:
  WindowMaker(std::shared_ptr<WindowRegistry> registry, std::shared_ptr<WorkspaceCommands> workspaces,
              LastWindowPreferences& lastPreferences);
  void installCallbacks(TerminalWindow& window);

  std::shared_ptr<WindowRegistry> registry_;
  std::shared_ptr<WorkspaceCommands> workspaces_;
  LastWindowPreferences& lastPreferences_;
};

}  // namespace orvane
