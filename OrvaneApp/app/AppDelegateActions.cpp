// The engine's action callback, and the navigation commands of the menu
// and shortcuts. The delegate takes the bindings that quit, open the
// settings and reload the configuration; the window's engine actions take
// what changes windows, workspaces and splits; a surface's other actions go
// to its view.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/CanvasCommands.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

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
      if (delegate->engineActions_->handle(action, nullptr)) return true;
      if (action.tag == PLINKET_ACTION_CONFIG_CHANGE) {
        delegate->commands_->makeWindowSettings(action.action.config_change);
        return true;
      }
      return false;
    case PLINKET_TARGET_SURFACE: {
      if (target.surface == nullptr) return false;
      TerminalView* view = TerminalView::fromUserdata(plinket_surface_userdata(target.surface));
      if (view == nullptr) return false;
      if (delegate->engineActions_->handle(action, view)) return true;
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
