// Dragging a workspace by its header row in the terminal list: to another
// place in the list, into another terminal window (its list, or anywhere
// over it for the end), or out of every window into a new one at the drop
// point. The gesture is the sidebar's drag loop; while it runs a picture
// of the row follows the pointer, and the list under it marks where the
// workspace would land (a frame inside another window's content while no
// list place is under the pointer). Escape, or a release within 5 points
// of the press (a click), moves nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/appkit/Event.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalSidebarView;
class TerminalWorkspace;

namespace platform {
class Window;
}

struct WorkspaceDrag {
  // Returns at once; the drag ends on its own, as the sidebar's loop does.
  static void track(const std::shared_ptr<TerminalWorkspace>& workspace,
                    const std::shared_ptr<TerminalSidebarView>& sidebar,
                    const std::shared_ptr<platform::View>& preview, const platform::Event& event,
                    std::function<void()> onClick);
  // The frontmost visible window that takes the pointer at a screen
  // point, leaving out `except` (the drag's own picture).
  static platform::Window* windowAt(platform::Point screenPoint, const platform::Window* except);
};

}  // namespace orvane
