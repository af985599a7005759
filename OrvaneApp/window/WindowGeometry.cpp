/*
 * Each handler looks its window up in the registry and goes on with the owning handle it gets.
 * `isChangingFullscreen` is raised when a transition begins and lowered when it ends, and `moved`
 * ignores frames in between, so passing sizes reach neither the session frame nor the frame saver.
 */
#include "OrvaneApp/window/WindowGeometry.h"

#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

void WindowGeometry::moved(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window || window->isFullScreen() || window->isChangingFullscreen) return;
  window->setSessionFrame(window->frame());
  if (frameChanged) frameChanged();
  if ((restoring && restoring()) || !window->isKeyWindow()) return;
  frameSaver_.moved(window);
}

void WindowGeometry::screenChanged(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window) return;
  // Held weakly, as the window may be gone when the queue gets to this.
  platform::DispatchQueue::main().async([weakWindow = std::weak_ptr<TerminalWindow>(window)] {
    if (auto still = weakWindow.lock()) {
      for (const auto& terminal : still->terminalViews()) terminal->resizeSurface(true);
    }
  });
}

void WindowGeometry::occlusionChanged(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) window->updateTerminalOcclusion();
}

void WindowGeometry::willEnterFullScreen(TerminalWindow& w) {
  // Must come before the flag is raised, or `moved` would return without recording the windowed
  // frame.
  moved(w);
  if (auto window = registry_->terminalWindow(&w)) window->isChangingFullscreen = true;
}

void WindowGeometry::didEnterFullScreen(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) {
    window->isChangingFullscreen = false;
    window->applyAppearance();
  }
}

void WindowGeometry::willExitFullScreen(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) window->isChangingFullscreen = true;
}

void WindowGeometry::didExitFullScreen(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) {
    window->isChangingFullscreen = false;
    window->reapplySettings();
  }
  // With the flag lowered, this records the frame the window came back to.
  moved(w);
}

}  // namespace orvane
