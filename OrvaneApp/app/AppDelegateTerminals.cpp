// The one place terminal panes are made, the callbacks that tie each to the
// session, the event log and the window bookkeeping, what happens when a
// pane's engine surface cannot be created.
#include <cmath>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/canvas/TerminalWorkspace.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

std::shared_ptr<TerminalView> AppDelegate::makeTerminalView(
    platform::Rect frame, const std::string& directory, double zoom, std::optional<std::string> launchCommand,
    std::optional<std::string> launcherCompletionID, std::optional<std::string> terminalID) {
  if (plinket_ == nullptr) return nullptr;
  auto view = commands_->constructTerminalView(frame, directory, terminalID ? *terminalID : newWorkspaceID());
  if (!view) return nullptr;
  view->setLaunch(std::move(launchCommand), std::move(launcherCompletionID));
  view->setInactiveDimming(commands_->inactiveDimming());
  view->setZoomFactor(PaneZoom::normalized(zoom));
  installTerminalCallbacks(*view);
  return view;
}

void AppDelegate::installTerminalCallbacks(TerminalView& view) {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  std::weak_ptr<TerminalView> weakView = view.weakSelf();
  // Each callback runs only while both the delegate and the view live.
  auto guarded = [weak, weakView](auto work) {
    return [weak, weakView, work](auto&&... args) {
      auto self = weak.lock();
      auto v = weakView.lock();
      if (self && v) work(*self, *v, args...);
    };
  };
  view.onZoomChange = guarded([](AppDelegate& self, TerminalView&) { self.scheduleSessionSave(); });
  view.onWorkingDirectoryChange = guarded([](AppDelegate& self, TerminalView& v) {
    self.scheduleSessionSave();
    self.directoryChanges_->changed(v);
  });
  view.onPaneFocus = guarded([](AppDelegate& self, TerminalView& v) {
    self.scheduleSessionSave();
    if (!v.isPaneFocused() || v.surface() == nullptr) return;
    auto window = paneWindow(v);
    if (window && window == self.application_->keyWindow()) self.commands_->recordPaneFocus(v);
  });
  view.onCloseRequest = guarded([weak, weakView](AppDelegate&, TerminalView&, bool confirm) {
    // Never inside the view's own call.
    DispatchQueue::main().async([weak, weakView, confirm] {
      auto self = weak.lock();
      auto v = weakView.lock();
      if (self && v) self->closePane(*v, confirm, false);
    });
  });
  view.onSurfaceReady = guarded([](AppDelegate& self, TerminalView&, TerminalView& v) {
    self.preservingFailedSession_ = false;
    self.commands_->recordAppPaneEvent("pane.opened", v, nullptr);
  });
  const bool restoring = restoringSession_;
  view.onSurfaceFailure = guarded([restoring](AppDelegate& self, TerminalView&, TerminalView& v) {
    self.surfaceFailed(v, restoring);
  });
}

void AppDelegate::surfaceFailed(TerminalView& view, bool madeWhileRestoring) {
  if (madeWhileRestoring) ++pendingRestoreDiscards_;
  if (!registry_->anySurface()) preservingFailedSession_ = true;
  sessionSaver().cancel();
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
              "libplinket could not start its renderer or shell. Other terminals keep running.", {"OK"});
          if (auto window = self->registry().terminalWindow(paneWindow(*v).get())) {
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
        if (madeWhileRestoring) --self->pendingRestoreDiscards_;
        self->scheduleSessionSave();
      });
}

}  // namespace orvane
