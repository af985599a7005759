// A terminal window put together as the application does: a real
// TerminalWindow whose content is a real TerminalWorkspacesView, and real
// canvases appended to it as workspaces.
#pragma once

#include <memory>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::window_test {

struct JoinedWindow {
  std::unique_ptr<TerminalWindow> window;
  std::shared_ptr<TerminalWorkspacesView> view = TerminalWorkspacesView::make(platform::makeRect(0, 0, 1000, 700));
  std::shared_ptr<CanvasSettings> settings = std::make_shared<CanvasSettings>();

  explicit JoinedWindow(WindowSettings look = {})
      : window(std::make_unique<TerminalWindow>(platform::makeRect(0, 0, 1000, 700), std::move(look))) {
    window->setContentView(view);
    window->orderFront();
  }
  ~JoinedWindow() { platform::MainLoop::runUntilIdle(); }

  // A new workspace's canvas, made without a host: appending gives it one.
  std::shared_ptr<TerminalCanvasView> canvas() {
    auto made = std::make_shared<TerminalCanvasView>(view->bounds(), std::weak_ptr<CanvasHost>(), settings);
    view->append(made);
    return made;
  }
};

}  // namespace orvane::window_test
