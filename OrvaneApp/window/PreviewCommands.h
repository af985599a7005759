// The New Preview and New Preview Below commands: an address asked for in a
// sheet on the front window, then a preview of it placed beside, or below,
// the window's focused pane; and Reload Preview of the focused preview.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

namespace platform {
class Window;
}  // namespace platform

class DelegatePane;
class TerminalCanvasView;
class TerminalWindow;
class WindowRegistry;

class PreviewCommands : public std::enable_shared_from_this<PreviewCommands> {
 public:
  static std::shared_ptr<PreviewCommands> make(std::shared_ptr<WindowRegistry> registry);

  // Set by the owner: a new preview of a page, none when it could not be
  // made; the width of a new preview column at a zoom in a canvas; the
  // refusal of a command that cannot run; an alert over a window; and a window that
  // gained a preview.
  std::function<std::shared_ptr<DelegatePane>(const TerminalSession::Preview&)> makePreview;
  std::function<double(double zoom, const TerminalCanvasView&)> columnWidth;
  std::function<void()> beep;
  std::function<void(const std::string& title, const std::string& message, platform::Window* parent)> alert;
  std::function<void(TerminalWindow&)> placed;

  void promptForPreview(bool below);
  void reloadPreview();

 private:
  explicit PreviewCommands(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}
  std::expected<void, QueryFailure> placeTypedPreview(const std::string& text, bool below, TerminalWindow& window,
                                                      TerminalCanvasView& canvas,
                                                      const std::shared_ptr<DelegatePane>& focused,
                                                      const std::optional<std::string>& folder);

  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane
