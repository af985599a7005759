// A terminal window put together as the application does: a real
// TerminalWindow whose content is a real TerminalWorkspacesView with the
// real jobs sidebar, and real canvases appended to it as workspaces. The
// desktop's side of the window is a stand-in that keeps saved frames and
// screens in memory and notes the blur asked of the window manager.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::window_test {

struct TestChrome : WindowChrome {
  std::vector<std::string> blurs;
  platform::TitlebarDoubleClick action = platform::TitlebarDoubleClick::zoom;
  bool saving = false;
  std::map<std::string, TerminalSession::Frame> saved;
  std::vector<platform::Rect> screens;

  void applyBlur(platform::Window&) override { blurs.push_back("blur"); }
  void clearBlur(platform::Window&) override { blurs.push_back("clear"); }
  platform::TitlebarDoubleClick doubleClickAction() const override { return action; }
  bool savesPower() const override { return saving; }
  std::optional<TerminalSession::Frame> savedFrame(const std::string& name) const override {
    auto it = saved.find(name);
    return it == saved.end() ? std::nullopt : std::optional(it->second);
  }
  void saveFrame(const std::string& name, const TerminalSession::Frame& frame) override { saved[name] = frame; }
  std::vector<platform::Rect> visibleScreenFrames() const override { return screens; }
};

inline std::unique_ptr<TerminalWindow> makeWindow(platform::Rect contentRect, WindowSettings look = {},
                                                  std::shared_ptr<WindowChrome> chrome = std::make_shared<TestChrome>()) {
  return std::make_unique<TerminalWindow>(contentRect, std::move(look), nullptr, std::move(chrome));
}

// The workspaces view with the sidebar the application gives it.
inline std::shared_ptr<TerminalWorkspacesView> makeWorkspacesView(platform::Rect frame) {
  auto sidebar = WindowSidebarView::make();
  auto view = TerminalWorkspacesView::make(frame, sidebar);
  sidebar->attach(view);
  return view;
}

struct JoinedWindow {
  // Shared, as the application holds it: its panes hand out its handle.
  std::shared_ptr<TerminalWindow> window;
  std::shared_ptr<TerminalWorkspacesView> view = makeWorkspacesView(platform::makeRect(0, 0, 1000, 700));
  std::shared_ptr<CanvasSettings> settings = std::make_shared<CanvasSettings>();

  explicit JoinedWindow(WindowSettings look = {})
      : window(makeWindow(platform::makeRect(0, 0, 1000, 700), std::move(look))) {
    window->setContentView(view);
    window->orderFront();
  }
  ~JoinedWindow() { platform::MainLoop::runUntilIdle(); }

  // A new workspace's canvas, made without a host: appending gives it one.
  std::shared_ptr<TerminalCanvasView> canvas() {
    auto made = std::make_shared<TerminalCanvasView>(view->bounds(), settings);
    view->append(made);
    return made;
  }
};

}  // namespace orvane::window_test
