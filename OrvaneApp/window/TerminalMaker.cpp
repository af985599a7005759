/*
 * Builds a terminal pane in a fixed order: the owner's construct gives a bare view, its launch,
 * dimming and zoom are set, and its callbacks are wired last, so the set-up is not reported
 * through them. From then on each callback turns a view's event into a call on the owner's
 * functions.
 */
#include "OrvaneApp/window/TerminalMaker.h"

#include "OrvaneApp/canvas/TerminalWorkspace.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

// The constructor is private, so std::make_shared cannot reach it; shared ownership is still
// required, since installCallbacks relies on weak_from_this.
std::shared_ptr<TerminalMaker> TerminalMaker::make(std::shared_ptr<WindowRegistry> registry) {
  return std::shared_ptr<TerminalMaker>(new TerminalMaker(std::move(registry)));
}

std::shared_ptr<TerminalView> TerminalMaker::terminal(platform::Rect frame, const std::string& directory,
                                                      double zoom, std::optional<std::string> launchCommand,
                                                      std::optional<std::string> launcherCompletionID,
                                                      std::optional<std::string> terminalID) {
  if (!canMakeTerminals()) return nullptr;
  auto view = construct(frame, directory, terminalID ? *terminalID : newWorkspaceID());
  if (!view) return nullptr;
  view->setLaunch(std::move(launchCommand), std::move(launcherCompletionID));
  view->setInactiveDimming(inactiveDimming());
  view->setZoomFactor(PaneZoom::normalized(zoom));
  installCallbacks(*view);
  return view;
}

void TerminalMaker::installCallbacks(TerminalView& view) {
  std::weak_ptr<TerminalMaker> weak = weak_from_this();
  std::weak_ptr<TerminalView> weakView = view.weakSelf();
  // Each callback runs only while both the maker and the view live.
  auto guarded = [weak, weakView](auto work) {
    // The two locked handles keep maker and view alive until work returns. The callback's own
    // arguments follow them, which is why onSurfaceReady's work takes two views.
    return [weak, weakView, work](auto&&... args) {
      auto self = weak.lock();
      auto v = weakView.lock();
      if (self && v) work(*self, *v, args...);
    };
  };
  view.onZoomChange = guarded([](TerminalMaker& self, TerminalView&) { self.changed(); });
  view.onWorkingDirectoryChange = guarded([](TerminalMaker& self, TerminalView& v) {
    self.changed();
    self.directoryChanged(v);
  });
  view.onPaneFocus = guarded([](TerminalMaker& self, TerminalView& v) {
    self.changed();
    // A loss of focus also arrives here: it counts as a change for the session but goes no
    // further.
    if (!v.isPaneFocused() || v.surface() == nullptr) return;
    auto window = paneWindow(v);
    if (window && self.registry_->keyWindow && window == self.registry_->keyWindow())
      self.focusedInKeyWindow(v);
  });
  // The guard's locks end when this call returns, so the queued block captures the weak handles
  // and locks them again on its own turn.
  view.onCloseRequest = guarded([weak, weakView](TerminalMaker&, TerminalView&, bool confirm) {
    // Never inside the view's own call.
    DispatchQueue::main().async([weak, weakView, confirm] {
      auto self = weak.lock();
      auto v = weakView.lock();
      if (self && v) self->closeRequested(*v, confirm);
    });
  });
  view.onSurfaceReady =
      guarded([](TerminalMaker& self, TerminalView&, TerminalView& v) { self.surfaceReady(v); });
  // Read now, not in the callback: a surface may fail after the restore has ended, and the report
  // must still say true.
  const bool restoring = this->restoring();
  view.onSurfaceFailure = guarded(
      [restoring](TerminalMaker& self, TerminalView&, TerminalView& v) { self.surfaceFailed(v, restoring); });
}

}  // namespace orvane
