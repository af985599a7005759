// How the go-to switcher reaches the application: the user's shortcuts,
// the terminal windows, running a command, going to a pane or workspace,
// and noting what was opened; then what it reads of panes. The switcher
// changes nothing in windows, canvases or terminals itself, and holds its
// host weakly.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/goto/GoToRecents.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalWindow;
class TerminalWorkspace;
class WorkspaceCanvas;
namespace platform {
class View;
}
namespace iosurface {
struct Frame;
}

class GoToHost {
 public:
  virtual ~GoToHost() = default;

  // The shortcut action the user's table binds to the key's chord.
  virtual std::optional<std::string> shortcutAction(const platform::KeyEvent& event) const = 0;
  virtual std::vector<std::shared_ptr<TerminalWindow>> terminalWindows() const = 0;
  // As if the action's menu item was chosen; false when it is not valid.
  virtual bool performAction(std::string_view action) = 0;
  // Brings the pane forward, with a new terminal to its right when asked.
  virtual bool goTo(const std::shared_ptr<platform::View>& pane, bool besideIt) = 0;
  // Selects the workspace, or moves it into a new window.
  virtual bool goTo(const std::shared_ptr<TerminalWorkspace>& workspace, bool newWindow) = 0;
  virtual void noteGoTo(GoToRecents::Entry entry) = 0;

  // Panes: terminals, which count as gone without an engine surface, and
  // previews.
  virtual bool isTerminal(const platform::View& pane) const = 0;
  virtual bool isPreview(const platform::View& pane) const = 0;
  virtual bool hasSurface(const platform::View& terminal) const = 0;
  virtual std::shared_ptr<WorkspaceCanvas> canvas(const platform::View& pane) const = 0;
  virtual std::string paneTitle(const platform::View& pane) const = 0;
  // The program's icon of a terminal, the page's of a preview.
  virtual std::optional<PaneIcon> paneIcon(const platform::View& pane) const = 0;
  // The last picture of a preview's page, none before the first; the pane
  // holds it, and it stays the same object until the page is pictured
  // again.
  virtual iosurface::Frame* previewPicture(const platform::View& preview) const = 0;
  // The colour a terminal shows behind its cells; none for another pane.
  virtual std::optional<std::array<double, 4>> paneBackground(const platform::View& pane) const = 0;
  // The visible frame of the screen a window is on, none without screens.
  virtual std::optional<platform::Rect> visibleScreenFrame(const TerminalWindow& window) const = 0;
  // The origin window's chrome colour, none when it draws none.
  virtual std::optional<WindowRGB> chromeColor(const TerminalWindow& window) const = 0;
  virtual bool isApplicationActive() const = 0;
};

}  // namespace orvane
