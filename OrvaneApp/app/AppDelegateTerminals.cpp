// What happens when a pane's engine surface cannot be created: an alert,
// and the pane (or its workspace) goes.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

// Works in two stages. The flags and the cancelled save take effect at once, while the alert and
// the removal wait for the main queue. The raised count holds saving back until the queued block
// lowers it.
void AppDelegate::surfaceFailed(TerminalView& view, bool madeWhileRestoring) {
  if (madeWhileRestoring) ++pendingRestoreDiscards_;
  if (!registry_->anySurface()) preservingFailedSession_ = true;
  sessionSaver().cancel();
  // Holds the delegate and the view weakly, so a waiting failure keeps neither alive.
  DispatchQueue::main().async(
      [weak = weak_from_this(), weakView = view.weakSelf(), madeWhileRestoring] {
        auto self = weak.lock();
        if (!self) return;
        auto v = weakView.lock();
        // A launch that takes its terminal back uninstalls the callback first.
        if (v && v->onSurfaceFailure) {
          self->commands_->goToSourceWillClose(v.get(), nullptr);
          self->application_->alert(
              "Unable to create terminal",
              "libplinket could not start its renderer or shell. Other terminals keep running.", {"OK"},
              v->window());
          if (auto window = self->registry().terminalWindow(paneWindow(*v).get())) {
            // A false result means the pane could not go on its own, as when it is the only one;
            // the workspace that owns its canvas is then closed instead.
            if (window->removeDelegatePane(*v)) {
              window->updateTerminalOcclusion();
              self->scheduleSessionSave();
            } else {
              auto canvas = v->canvasView();
              for (const auto& workspace : window->workspaceList()) {
                if (canvas && workspace->canvas == canvas) {
                  self->closeWorkspace(workspace, *window, false, false);
                  break;
                }
              }
            }
          }
        }
        // Outside the check on the view, so the count also drops when the view is gone or was
        // taken back.
        if (madeWhileRestoring) --self->pendingRestoreDiscards_;
        self->scheduleSessionSave();
      });
}

}  // namespace orvane
