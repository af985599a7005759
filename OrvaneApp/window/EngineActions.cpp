/*
 * Turns an engine action into work on a window or a terminal. handle picks the targets and decides
 * at once whether the action is taken, which is its return value; the layout work goes to the main
 * queue through queueForWindow or queueForTerminal. Windows and panes can close in between, so
 * queued work holds them weakly and looks up again what it needs. The owner's callbacks are called
 * without a check for an empty one, so they must be set before actions arrive.
 */
#include "OrvaneApp/window/EngineActions.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/CanvasCommands.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

std::shared_ptr<EngineActions> EngineActions::make(std::shared_ptr<WindowRegistry> registry) {
  return std::shared_ptr<EngineActions>(new EngineActions(std::move(registry)));
}

// The work runs even when the window is gone or there was none, and then gets a null pointer it
// must check for. This lets a new window open when no other is there. Only the end of this object
// drops the work.
template <typename Work>
void EngineActions::queueForWindow(const std::shared_ptr<TerminalWindow>& window, Work work) {
  DispatchQueue::main().async(
      [weak = weak_from_this(), weakWindow = std::weak_ptr<TerminalWindow>(window), work = std::move(work)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        work(*self, weakWindow.lock());
      });
}

// Unlike queueForWindow, this drops the work when the terminal is gone, so the work takes a plain
// reference. The locked pointers hold both objects until it returns.
template <typename Work>
void EngineActions::queueForTerminal(TerminalView& terminal, Work work) {
  DispatchQueue::main().async([weak = weak_from_this(), weakTerminal = terminal.weakSelf(),
                               work = std::move(work)]() mutable {
    auto self = weak.lock();
    auto terminal = weakTerminal.lock();
    if (self && terminal) work(*self, *terminal);
  });
}

// A terminal passed in comes first; the front window's focused pane is asked only without one.
// Either half of the result can be null: the terminal when the focused pane is not a terminal, the
// window when the terminal has no registered window and none is in front.
std::pair<TerminalView*, std::shared_ptr<TerminalWindow>> EngineActions::targets(TerminalView* from) const {
  std::shared_ptr<TerminalWindow> front = registry_->activeTerminalWindow();
  TerminalView* terminal = from;
  std::shared_ptr<DelegatePane> focused;
  if (terminal == nullptr && front) {
    focused = front->focusedDelegatePane();
    if (focused) terminal = focused->asTerminal();
  }
  std::shared_ptr<TerminalWindow> window;
  if (terminal != nullptr) {
    auto own = paneWindow(*terminal);
    // The terminal's own window counts only while the registry knows it; otherwise the front
    // window stands in.
    if (own && registry_->terminalWindow(own.get())) window = own;
  }
  return {terminal, window ? window : front};
}

namespace {

bool canvasHasSplits(const TerminalView* terminal) {
  if (terminal == nullptr) return false;
  auto canvas = terminal->canvasView();
  return canvas && canvas->paneCount() > 1;
}

// The engine's tabs are a window's workspaces: the one a goto_tab names
// among `count`, the previous and next around the ends, and the last for a
// number past it, so that a tab key always lands somewhere.
std::optional<int64_t> workspaceForTab(int32_t tab, int64_t selected, int64_t count) {
  if (count <= 0) return std::nullopt;
  // Adding count keeps the remainder from going negative: from the first of three, (0 - 1 + 3) % 3
  // is 2, the last.
  if (tab == PLINKET_GOTO_TAB_PREVIOUS) return (selected - 1 + count) % count;
  if (tab == PLINKET_GOTO_TAB_NEXT) return (selected + 1) % count;
  if (tab == PLINKET_GOTO_TAB_LAST) return count - 1;
  // The named tabs are handled above, so what remains is a number counted from 1. Among three
  // workspaces, tab 2 gives index 1 and tab 9 gives index 2.
  if (tab < 1) return std::nullopt;
  return std::min<int64_t>(tab, count) - 1;
}

}  // namespace

bool EngineActions::handle(const plinket_action_s& action, TerminalView* from) {
  auto [terminal, window] = targets(from);
  switch (action.tag) {
    case PLINKET_ACTION_NEW_WINDOW:
      queueForWindow(window, [](EngineActions& self, std::shared_ptr<TerminalWindow>) { self.newWindow(); });
      return true;
    case PLINKET_ACTION_NEW_TAB:
      queueForWindow(window, [](EngineActions& self, std::shared_ptr<TerminalWindow> w) {
        if (w) self.newWorkspace(*w);
      });
      return true;
    case PLINKET_ACTION_GOTO_TAB: {
      if (!window) return false;
      const auto index =
          workspaceForTab(action.action.goto_tab, static_cast<int64_t>(window->selectedIndex()),
                          static_cast<int64_t>(window->workspaceList().size()));
      if (!index) return false;
      queueForWindow(window, [index = *index](EngineActions&, std::shared_ptr<TerminalWindow> w) {
        // The index was worked out from the list as it was when the action came. Workspaces may
        // have closed since, so it is checked against the list again.
        if (w && index < static_cast<int64_t>(w->workspaceList().size())) w->selectWorkspace(index);
      });
      return true;
    }
    case PLINKET_ACTION_CLOSE_TAB:
      queueForWindow(window, [](EngineActions& self, std::shared_ptr<TerminalWindow> w) {
        if (!w) return;
        const auto list = w->workspaceList();
        // The selection is read when the work runs, so the workspace closed is the one selected
        // then.
        if (w->selectedIndex() < list.size()) self.closeWorkspace(list[w->selectedIndex()], *w);
      });
      return true;
    case PLINKET_ACTION_NEW_SPLIT: {
      if (terminal == nullptr) return false;
      const plinket_action_split_direction_e direction = action.action.new_split;
      queueForTerminal(*terminal, [direction](EngineActions& self, TerminalView& t) { self.split(t, direction); });
      return true;
    }
    case PLINKET_ACTION_GOTO_SPLIT: {
      if (terminal == nullptr) return false;
      // A canvas with a single pane still passes when its window has other terminals, since focus
      // may move on to another canvas.
      const bool windowHasMore = window && window->terminalViews().size() > 1;
      if (!windowHasMore && !canvasHasSplits(terminal)) return false;
      const plinket_action_goto_split_e direction = action.action.goto_split;
      queueForTerminal(*terminal, [direction](EngineActions& self, TerminalView& t) {
        focusAdjacentPane(t, direction, self.cyclePanes());
      });
      return true;
    }
    case PLINKET_ACTION_RESIZE_SPLIT: {
      if (!canvasHasSplits(terminal)) return false;
      const plinket_action_resize_split_s resize = action.action.resize_split;
      queueForTerminal(*terminal, [resize](EngineActions& self, TerminalView& t) {
        auto w = paneWindow(t);
        auto canvas = t.canvasView();
        if (!w || !canvas) return;
        // The direction becomes an axis and a sign: left by 10 is vertical with -10, and down by
        // 10 is not vertical with +10.
        const bool vertical = resize.direction == PLINKET_RESIZE_SPLIT_LEFT ||
                              resize.direction == PLINKET_RESIZE_SPLIT_RIGHT;
        const bool positive = resize.direction == PLINKET_RESIZE_SPLIT_DOWN ||
                              resize.direction == PLINKET_RESIZE_SPLIT_RIGHT;
        const double amount = resize.amount;
        canvas->resize(t, vertical, positive ? amount : -amount);
        self.layoutChanged(*w);
      });
      return true;
    }
    case PLINKET_ACTION_EQUALIZE_SPLITS: {
      auto canvas = window ? window->activeCanvasView() : nullptr;
      if (!canvas || canvas->paneCount() <= 1) return false;
      queueForWindow(window, [](EngineActions& self, std::shared_ptr<TerminalWindow> w) {
        if (!w) return;
        if (auto c = w->activeCanvasView()) c->equalizeSplits();
        self.layoutChanged(*w);
      });
      return true;
    }
    case PLINKET_ACTION_TOGGLE_SPLIT_ZOOM:
      if (!canvasHasSplits(terminal)) return false;
      queueForTerminal(*terminal, [](EngineActions&, TerminalView& t) {
        if (auto canvas = t.canvasView()) canvas->fitFocused();
      });
      return true;
    case PLINKET_ACTION_INSPECTOR:
      // Only a surface's own view opens its inspector, never the focused
      // terminal standing in for an app-targeted action.
      if (from == nullptr || from->surface() == nullptr) return false;
      from->queueInspectorAction(action.action.inspector);
      return true;
    case PLINKET_ACTION_RENDER_INSPECTOR:
      if (from == nullptr) return false;
      from->queueInspectorRender();
      return true;
    case PLINKET_ACTION_CLOSE_WINDOW:
      queueForWindow(window, [](EngineActions& self, std::shared_ptr<TerminalWindow> w) {
        if (w) self.closeWindow(w);
      });
      return true;
    default:
      return false;
  }
}

}  // namespace orvane
