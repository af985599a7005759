// The engine's action and close callbacks. The delegate takes the bindings
// that quit, open the settings and reload the configuration; the window's
// engine actions take what changes windows, workspaces and splits; a
// surface's other actions go to its view.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/terminal/TerminalView.h"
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
      return later([soft = action.action.reload_config_soft](AppDelegate& self) { self.reloadSettings(soft); });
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

}  // namespace orvane
