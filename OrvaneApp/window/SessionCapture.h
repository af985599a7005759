// The open windows in the saved session's form: what a save writes, what
// Undo Close keeps of a closed window or workspace, and what a layout query
// describes.
#pragma once

#include <memory>
#include <vector>

#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

class TerminalCanvasView;
class TerminalView;
class TerminalWindow;
class WindowRegistry;
struct WorkspaceFacts;

// A canvas's terminals in the order of its panes, the order in which a
// saved workspace counts its focused pane.
std::vector<std::shared_ptr<TerminalView>> sessionTerminals(const TerminalCanvasView& canvas);
// The focused pane is the focused one's nearest terminal.
TerminalSession::Workspace capturedWorkspace(const WorkspaceFacts& workspace);
// A window in full screen saves the frame it had before; a frame too small
// to restore is left out.
TerminalSession::Group capturedGroup(const TerminalWindow& window);
// Every window in order, and the active one's position.
TerminalSession capturedSession(const WindowRegistry& registry);

}  // namespace orvane
