// The panes and windows as the automation controller reaches them:
// terminal and preview panes adopt the pane faces, terminal windows the
// window face, which also shows the permission questions as sheets. A
// handle the controller keeps shares the object's ownership, so a pane
// reads as gone exactly when it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/Uuid.h"

namespace orvane::platform {
class Window;
}

namespace orvane {

class AutomationWindow;

// A question's alert as the user sees it. No button has a key equivalent:
// only a click answers.
struct PermissionAlert {
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;  // in the order added, the first rightmost
  bool operator==(const PermissionAlert&) const = default;
};

// A terminal or preview pane.
class AutomationPane {
 public:
  virtual ~AutomationPane() = default;
  // The stable UUID that ownership and reading limits are kept by.
  virtual const Uuid& paneKey() const = 0;
  // The identity callers see (a preview's is its preview ID).
  virtual Uuid terminalID() const = 0;
  virtual std::optional<std::string> alias() const = 0;
  // The terminal window the pane sits in; none outside one.
  virtual std::shared_ptr<AutomationWindow> terminalWindow() const = 0;
};

// A terminal view.
class AutomationTerminal : public AutomationPane {
 public:
  // Whether the view still has its engine surface.
  virtual bool hasSurface() const = 0;
  // The pseudo-terminal's foreground process group; 0 when none.
  virtual int64_t foregroundPID() const = 0;
  // The command line the shell integration reports running at the pane's
  // prompt; none while the shell waits there, or without the integration.
  virtual std::optional<std::string> runningCommand() const = 0;
  // Whether the shell integration reports the shell waiting at its prompt.
  virtual bool waitsAtPrompt() const = 0;
  // The pane's root process, remembered by the controller.
  std::optional<int32_t> rootProcess;
};

// Its handle comes from the window itself, so that a pane can hand out
// the window it sits in.
class AutomationWindow : public std::enable_shared_from_this<AutomationWindow> {
 public:
  virtual ~AutomationWindow() = default;
  // The handle of a view's window when it is a terminal window.
  static std::shared_ptr<AutomationWindow> of(platform::Window* window);

  virtual std::vector<std::shared_ptr<AutomationTerminal>> terminals() const = 0;
  virtual bool hasAttachedSheet() const = 0;
  // Shows the alert as a sheet; `completion` gets the index of the button
  // that ended it (another index when it ended without one).
  virtual void beginSheet(const PermissionAlert& alert, std::function<void(int64_t button)> completion) = 0;
  // Ends the question's sheet from the program side; its completion is
  // not called.
  virtual void endSheet() = 0;
};

}  // namespace orvane
