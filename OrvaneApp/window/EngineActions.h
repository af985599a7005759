// The engine's actions that change windows, workspaces (the engine's tabs)
// and the split layout, and the two inspector actions. Each is taken for the
// terminal it came from, else the front window's focused one, in that
// terminal's window, else the front window.
// Layout work is queued: it runs after the engine call that delivered the
// action has returned, and finds its window or terminal gone quietly.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/plinket.h"

namespace orvane {

class TerminalView;
class TerminalWindow;
class WindowRegistry;
struct DelegateWorkspace;

class EngineActions : public std::enable_shared_from_this<EngineActions> {
 public:
  static std::shared_ptr<EngineActions> make(std::shared_ptr<WindowRegistry> registry);

  // Set by the owner: a new window; a new workspace with its terminal in a
  // window; a workspace closed as the user closes it; a terminal split; a
  // window whose layout changed; a window closed; and whether focus moves
  // on from a canvas's last pane to the next canvas's.
  std::function<void()> newWindow;
  std::function<void(TerminalWindow&)> newWorkspace;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&, TerminalWindow&)> closeWorkspace;
  std::function<void(TerminalView&, plinket_action_split_direction_e)> split;
  std::function<void(TerminalWindow&)> layoutChanged;
  std::function<void(const std::shared_ptr<TerminalWindow>&)> closeWindow;
  std::function<bool()> cyclePanes;

  // False for an action that is none of these, or that has nothing to act
  // on; the caller then offers it to the view.
  bool handle(const plinket_action_s& action, TerminalView* from);

 private:
  explicit EngineActions(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}
  // The terminal an action is for and the window it acts in.
  std::pair<TerminalView*, std::shared_ptr<TerminalWindow>> targets(TerminalView* from) const;
  template <typename Work>
  void queueForWindow(const std::shared_ptr<TerminalWindow>& window, Work work);
  template <typename Work>
  void queueForTerminal(TerminalView& terminal, Work work);

  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane
