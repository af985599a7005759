// The window's reach into its panes when they are the application's own
// views: terminals are `TerminalView`s, in the panels of their canvas;
// previews are anything else and have no state of this kind. Also the one
// place where a terminal's colour becomes the window's and back.
#pragma once

#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

class TerminalWindowPaneAccess : public WindowPaneAccess {
 public:
  bool isTerminal(const platform::View& pane) const override;
  bool isPaneFocused(const platform::View& terminal) const override;
  void setPaneFocused(platform::View& terminal, bool focused) override;
  WindowPaneColors paneColors(const platform::View& pane) const override;
  void setSeen(platform::View& terminal, bool seen, double grace) override;
  bool removeFromCanvas(platform::View& terminal) override;
};

WindowColor windowColor(const TerminalColor& color);
TerminalColor terminalColor(const WindowColor& color);

}  // namespace orvane
