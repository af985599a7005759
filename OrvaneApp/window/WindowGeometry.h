// What a terminal window reports about its place on the desktop: moves and
// resizes (the session frame, and the remembered frame through the frame
// saver), a change of screen or of occlusion, and full screen, across which
// the windowed frame is kept. Events of a window the registry does not list
// are dropped.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "OrvaneApp/window/WindowFrameSaver.h"

namespace orvane {

class TerminalWindow;
class WindowRegistry;

class WindowGeometry {
 public:
  explicit WindowGeometry(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}

  // Set by the owner: whether a session is being restored (the remembered
  // frame is left alone then), and that a window's session frame changed.
  std::function<bool()> restoring;
  std::function<void()> frameChanged;

  WindowFrameSaver& frameSaver() { return frameSaver_; }

  // A move or a resize.
  void moved(TerminalWindow& window);
  // The terminals take their sizes again once the screen is settled.
  void screenChanged(TerminalWindow& window);
  void occlusionChanged(TerminalWindow& window);
  void willEnterFullScreen(TerminalWindow& window);
  void didEnterFullScreen(TerminalWindow& window);
  void willExitFullScreen(TerminalWindow& window);
  void didExitFullScreen(TerminalWindow& window);
  // A move just before the close would otherwise be lost with the window.
  void willClose(const std::shared_ptr<TerminalWindow>& window) { frameSaver_.windowWillClose(window); }

 private:
  std::shared_ptr<WindowRegistry> registry_;
  WindowFrameSaver frameSaver_;
};

}  // namespace orvane
