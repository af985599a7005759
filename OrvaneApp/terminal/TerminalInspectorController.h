// The inspector window of one terminal: the engine's diagnostic panels
// about the terminal's state, modes, screen, keyboard and the sequences it
// received, in a window of their own. The terminal holds its controller
// from the first showing until the window closes, the engine hides it or
// the terminal shuts down; a closed controller is never shown again.
#pragma once

#include <memory>
#include <string>

#include "OrvaneApp/terminal/TerminalOutputExportCoordinator.h"
#include "OrvaneApp/terminal/TerminalInspectorView.h"
#include "engine/plinket.h"
#include "platform/appkit/Window.h"

namespace orvane {

class TerminalView;
class TerminalInspectorController;

// Tells its controller what happens to the window. Escape closes it unless
// the panels take it (the view decides).
class TerminalInspectorWindow final : public platform::Window {
 public:
  explicit TerminalInspectorWindow(platform::Rect contentRect) : platform::Window(contentRect) {}
  std::weak_ptr<TerminalInspectorController> controller;

  void windowWillClose() override;
  void windowDidBecomeKey() override;
  void windowDidResignKey() override;
  void windowDidMiniaturize() override;
  void windowDidDeminiaturize() override;
};

class TerminalInspectorController : public std::enable_shared_from_this<TerminalInspectorController> {
 public:
  static constexpr platform::Size kContentSize{850, 550};

  // None when the terminal has no surface, the engine makes no inspector,
  // or no OpenGL device takes it.
  static std::shared_ptr<TerminalInspectorController> make(TerminalView& terminal);
  ~TerminalInspectorController();

  void show();
  void close();
  bool isClosed() const { return closed_; }
  plinket_surface_t surface() const { return surface_; }
  TerminalInspectorWindow& window() const { return *window_; }
  TerminalInspectorView& view() const { return *view_; }

  // Asks where to save the inspector's export and writes it there.
  void saveEvents(std::string text);

  // The window's reports.
  void windowDidChangeKey(bool key);
  void windowDidChangeVisibility() { view_->updateVisibility(); }

 private:
  TerminalInspectorController() = default;
  // The terminal, while it still has the surface this inspector was made
  // for.
  std::shared_ptr<TerminalView> liveTerminal() const;
  // Closes the window and frees the engine's inspector, once.
  void release();

  std::weak_ptr<TerminalView> terminal_;
  plinket_surface_t surface_ = nullptr;
  std::unique_ptr<TerminalInspectorWindow> window_;
  std::shared_ptr<TerminalInspectorView> view_;
  std::shared_ptr<TerminalOutputExportCoordinator> exporter_;  // from the first export
  bool closed_ = false;
};

// The engine's export of the terminal's recorded IO, saved from its open
// inspector on the next main-queue turn; false without one.
bool terminalInspectorExport(TerminalView& terminal, std::string text);

// "Terminal Inspector — " and the pane's title.
std::string terminalInspectorTitle(const std::string& paneTitle);

}  // namespace orvane
