// Engine actions as the delegate takes them, the action callback that
// routes them, and the navigation commands of the menu and shortcuts. The
// delegate takes what changes windows, workspaces (the engine's tabs) and
// the split layout, the two inspector actions, and the bindings that quit,
// open the settings and reload the configuration; a surface's other actions
// go to its view.
// Layout work is queued: it runs after the engine call that delivered the
// action has returned, and finds its window or terminal gone quietly.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/CanvasCommands.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

template <typename Work>
void AppDelegate::queueForWindow(const std::shared_ptr<TerminalWindow>& window, Work work) {
  DispatchQueue::main().async(
      [weak = weak_from_this(), weakWindow = std::weak_ptr<TerminalWindow>(window), work = std::move(work)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        work(*self, weakWindow.lock());
      });
}

template <typename Work>
void AppDelegate::queueForTerminal(TerminalView& terminal, Work work) {
  DispatchQueue::main().async([weak = weak_from_this(), weakTerminal = terminal.weakSelf(),
                               work = std::move(work)]() mutable {
    auto self = weak.lock();
    auto terminal = weakTerminal.lock();
    if (self && terminal) work(*self, *terminal);
  });
}

std::pair<TerminalView*, std::shared_ptr<TerminalWindow>> AppDelegate::actionTargets(
    TerminalView* from) const {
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
// among `count`, the previous and next around the ends; none past the last.
std::optional<int64_t> workspaceForTab(int32_t tab, int64_t selected, int64_t count) {
  if (count <= 0) return std::nullopt;
  if (tab == PLINKET_GOTO_TAB_PREVIOUS) return (selected - 1 + count) % count;
  if (tab == PLINKET_GOTO_TAB_NEXT) return (selected + 1) % count;
  if (tab == PLINKET_GOTO_TAB_LAST) return count - 1;
  if (tab < 1 || tab > count) return std::nullopt;
  return tab - 1;
}

}  // namespace

bool AppDelegate::handleTerminalAction(const plinket_action_s& action, TerminalView* from) {
  auto [terminal, window] = actionTargets(from);
  switch (action.tag) {
    case PLINKET_ACTION_NEW_WINDOW:
      queueForWindow(window, [](AppDelegate& self, std::shared_ptr<TerminalWindow> w) {
        (void)w;
        self.newWindow();
      });
      return true;
    case PLINKET_ACTION_NEW_TAB:
      queueForWindow(window, [](AppDelegate& self, std::shared_ptr<TerminalWindow> w) {
        if (w) self.addWorkspace(*w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
      });
      return true;
    case PLINKET_ACTION_GOTO_TAB: {
      if (!window) return false;
      const auto index =
          workspaceForTab(action.action.goto_tab, static_cast<int64_t>(window->selectedIndex()),
                          static_cast<int64_t>(window->workspaceList().size()));
      if (!index) return false;
      queueForWindow(window, [index = *index](AppDelegate&, std::shared_ptr<TerminalWindow> w) {
        if (w && index < static_cast<int64_t>(w->workspaceList().size())) w->selectWorkspace(index);
      });
      return true;
    }
    case PLINKET_ACTION_CLOSE_TAB:
      queueForWindow(window, [](AppDelegate& self, std::shared_ptr<TerminalWindow> w) {
        if (!w) return;
        const auto list = w->workspaceList();
        if (w->selectedIndex() < list.size()) self.closeWorkspace(list[w->selectedIndex()], *w, true, true);
      });
      return true;
    case PLINKET_ACTION_NEW_SPLIT: {
      if (terminal == nullptr) return false;
      const plinket_action_split_direction_e direction = action.action.new_split;
      queueForTerminal(*terminal, [direction](AppDelegate& self, TerminalView& t) {
        self.splitTerminal(t, direction);
      });
      return true;
    }
    case PLINKET_ACTION_GOTO_SPLIT: {
      if (terminal == nullptr) return false;
      const bool windowHasMore = window && window->terminalViews().size() > 1;
      if (!windowHasMore && !canvasHasSplits(terminal)) return false;
      const plinket_action_goto_split_e direction = action.action.goto_split;
      queueForTerminal(*terminal, [direction](AppDelegate& self, TerminalView& t) {
        focusAdjacentPane(t, direction, self.hostSettings_.cycleWindowPanes());
      });
      return true;
    }
    case PLINKET_ACTION_RESIZE_SPLIT: {
      if (!canvasHasSplits(terminal)) return false;
      const plinket_action_resize_split_s resize = action.action.resize_split;
      queueForTerminal(*terminal, [resize](AppDelegate& self, TerminalView& t) {
        auto w = paneWindow(t);
        auto canvas = t.canvasView();
        if (!w || !canvas) return;
        const bool vertical = resize.direction == PLINKET_RESIZE_SPLIT_LEFT ||
                              resize.direction == PLINKET_RESIZE_SPLIT_RIGHT;
        const bool positive = resize.direction == PLINKET_RESIZE_SPLIT_DOWN ||
                              resize.direction == PLINKET_RESIZE_SPLIT_RIGHT;
        const double amount = resize.amount;
        canvas->resize(t, vertical, positive ? amount : -amount);
        self.updateOcclusion(*w);
      });
      return true;
    }
    case PLINKET_ACTION_EQUALIZE_SPLITS: {
      auto canvas = window ? window->activeCanvasView() : nullptr;
      if (!canvas || canvas->paneCount() <= 1) return false;
      queueForWindow(window, [](AppDelegate& self, std::shared_ptr<TerminalWindow> w) {
        if (!w) return;
        if (auto c = w->activeCanvasView()) c->equalizeSplits();
        self.updateOcclusion(*w);
      });
      return true;
    }
    case PLINKET_ACTION_TOGGLE_SPLIT_ZOOM:
      if (!canvasHasSplits(terminal)) return false;
      queueForTerminal(*terminal, [](AppDelegate&, TerminalView& t) {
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
      queueForWindow(window, [](AppDelegate& self, std::shared_ptr<TerminalWindow> w) {
        if (w) self.closeTerminals({w});
      });
      return true;
    default:
      return false;
  }
}

bool AppDelegate::actionCallback(plinket_app_t app, plinket_target_s target, plinket_action_s action) {
  auto* delegate = static_cast<AppDelegate*>(plinket_app_userdata(app));
  if (delegate == nullptr) return false;
  // The application's own commands: never inside the tick that delivered
  // them.
  const auto later = [delegate](auto work) {
    DispatchQueue::main().async([weak = delegate->weak_from_this(), work] {
      if (auto self = weak.lock()) work(*self);
    });
    return true;
  };
  switch (action.tag) {
    case PLINKET_ACTION_RELOAD_CONFIG:
      return later([soft = action.action.reload_config_soft](AppDelegate& self) {
        self.reloadSettings(soft);
      });
    case PLINKET_ACTION_QUIT:
      return later([](AppDelegate& self) { self.application_->terminate(); });
    case PLINKET_ACTION_OPEN_CONFIG:
      return later([](AppDelegate& self) { self.showSettings(); });
    default:
      break;
  }
  switch (target.tag) {
    case PLINKET_TARGET_APP:
      if (delegate->handleTerminalAction(action, nullptr)) return true;
      if (action.tag == PLINKET_ACTION_CONFIG_CHANGE) {
        delegate->commands_->makeWindowSettings(action.action.config_change);
        return true;
      }
      return false;
    case PLINKET_TARGET_SURFACE: {
      if (target.surface == nullptr) return false;
      TerminalView* view = TerminalView::fromUserdata(plinket_surface_userdata(target.surface));
      if (view == nullptr) return false;
      if (delegate->handleTerminalAction(action, view)) return true;
      return view->handle(action);
    }
  }
  return false;
}

void AppDelegate::closeSurfaceCallback(void* userdata, bool needsConfirm) {
  if (TerminalView* view = TerminalView::fromUserdata(userdata)) view->closeRequested(needsConfirm);
}

void AppDelegate::focusPane(plinket_action_goto_split_e direction) {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  if (pane) focusAdjacentPane(*pane, direction, hostSettings_.cycleWindowPanes());
}

void AppDelegate::narrowColumn() { resizeFocusedColumn(registry_->activeTerminalWindow().get(), -10); }
void AppDelegate::widenColumn() { resizeFocusedColumn(registry_->activeTerminalWindow().get(), 10); }
void AppDelegate::equalizePanes() { equalizeSplits(registry_->activeTerminalWindow().get()); }

void AppDelegate::splitDown() {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  if (!pane) return;
  if (TerminalView* terminal = pane->asTerminal()) {
    terminal->binding("new_split:down");
  } else {
    stackTerminal(*pane, *window);
  }
}

void AppDelegate::closeFocusedTerminal() {
  std::shared_ptr<TerminalWindow> key = application_->keyWindow();
  if (!key) return;
  if (auto pane = key->focusedDelegatePane()) {
    if (TerminalView* terminal = pane->asTerminal()) {
      closeTerminal(*terminal);
    } else {
      commands_->closePreview(*pane);
    }
    return;
  }
  key->performClose();
}

namespace {

TerminalView* focusedTerminal(const std::shared_ptr<TerminalWindow>& window) {
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  return pane ? pane->asTerminal() : nullptr;
}

}  // namespace

void AppDelegate::renameTerminal() {
  if (TerminalView* t = focusedTerminal(registry_->activeTerminalWindow())) t->promptForTitle();
}

void AppDelegate::resetTerminalTitle() {
  if (TerminalView* t = focusedTerminal(registry_->activeTerminalWindow())) t->setCustomTitle(std::nullopt);
}

void AppDelegate::toggleSecureInput() {
  if (TerminalView* t = focusedTerminal(application_->keyWindow())) t->toggleManualSecureInput();
}

}  // namespace orvane
