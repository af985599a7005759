// The desktop's side of every terminal window: the blur behind a
// translucent window through the engine (the window manager's blur hint),
// taken away while the power policy saves power; the desktop's title-bar
// double-click preference; and the frames saved by name in the user's
// defaults, under AppKit's key ("NSWindow Frame " and the name) as the
// content's x, y, width and height in the model's screen coordinates and
// the display scale they were taken at (absent from an older version's).
#pragma once

#include <memory>

#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace platform {
class UserDefaults;
}

class DesktopWindowChrome final : public WindowChrome {
 public:
  DesktopWindowChrome(plinket_app_t app, std::shared_ptr<platform::UserDefaults> defaults);

  void applyBlur(platform::Window& window) override;
  void clearBlur(platform::Window& window) override;
  platform::TitlebarDoubleClick doubleClickAction() const override;
  bool savesPower() const override;
  std::optional<TerminalSession::Frame> savedFrame(const std::string& name) const override;
  void saveFrame(const std::string& name, const TerminalSession::Frame& frame) override;
  std::vector<platform::Rect> visibleScreenFrames() const override;

  // The stored text of a frame, and back; none for text that is no frame.
  static std::string frameText(const TerminalSession::Frame& frame);
  static std::optional<TerminalSession::Frame> frameOfText(std::string_view text);

 private:
  plinket_app_t app_;
  std::shared_ptr<platform::UserDefaults> defaults_;
};

}  // namespace orvane
