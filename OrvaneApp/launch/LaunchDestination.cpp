#include "OrvaneApp/launch/LaunchDestination.h"

#include <algorithm>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

using Position = PanePlacement::Position;

TerminalLaunchFailure noMatch(std::string message) { return {ReplyCode::noMatch, std::move(message)}; }

TerminalLaunchFailure unavailable(std::string message) {
  return {ReplyCode::unavailable, std::move(message)};
}

PlacedPane afterFocused(const std::shared_ptr<TerminalCanvasView>& canvas) {
  return PlacedPane{canvas, canvas->focusedPaneFace(), Position::right};
}

// The pane a placement names: the source for ".", else the pane the
// reference names, else the source, else the active window's focused pane.
std::expected<PlacedPane, TerminalLaunchFailure> placed(const PanePlacement& place,
                                                        const std::shared_ptr<TerminalView>& source,
                                                        const WindowRegistry& registry) {
  std::shared_ptr<DelegatePane> anchor;
  const auto& reference = place.reference;
  if (reference && *reference == TerminalLaunchRequest::here) {
    if (!source) return std::unexpected(noMatch("No terminal runs the command, for '.' to name."));
    anchor = source;
  } else if (reference) {
    auto found = PlacedPane::anchorNamed(*reference, registry);
    if (!found) return std::unexpected(found.error());
    anchor = *found;
  } else if (source) {
    anchor = source;
  } else if (auto window = registry.activeTerminalWindow(); window && window->activeCanvasView()) {
    anchor = window->activeCanvasView()->focusedPaneFace();
  }
  if (!anchor)
    return std::unexpected(noMatch("No pane to place the terminal " +
                                   std::string(PanePlacement::rawValue(place.position)) + " of."));
  return PlacedPane::resolve(place.position, anchor,
                             noMatch("No live pane matches " + reference.value_or("the pane") + "."));
}

}  // namespace

std::expected<LaunchDestination, TerminalLaunchFailure> LaunchDestination::settle(
    const TerminalLaunchRequest& request, const std::shared_ptr<TerminalView>& source,
    const std::optional<WindowWorkspace>& named, const WindowRegistry& registry, int maximumPanes) {
  LaunchDestination destination;
  if (request.place) {
    auto beside = placed(*request.place, source, registry);
    if (!beside) return std::unexpected(beside.error());
    destination.beside = *beside;
  } else if (named) {
    const auto canvas = named->workspace.canvas;
    if (!canvas) return std::unexpected(unavailable("No active workspace."));
    if (source && source->canvasView() == canvas && canvas->columnIndexContaining(*source))
      destination.beside = PlacedPane{canvas, source, Position::right};
    else
      destination.beside = afterFocused(canvas);
  } else if (request.workspace || request.newWorkspace) {
    auto window =
        source ? registry.terminalWindow(paneWindow(*source).get()) : registry.activeTerminalWindow();
    if (window && window->hasWorkspaceHost()) destination.workspaceWindow = window;
  } else if (auto canvas = source ? source->canvasView() : nullptr;
             canvas && canvas->columnIndexContaining(*source)) {
    destination.beside = PlacedPane{canvas, source, Position::right};
  } else if (auto window = registry.activeTerminalWindow(); window && window->activeCanvasView()) {
    destination.beside = afterFocused(window->activeCanvasView());
  }

  if (const auto& beside = destination.beside) {
    const auto terminals = static_cast<int>(beside->canvas->terminalFaces().size());
    if (terminals >= std::min(maximumPanes, static_cast<int>(TerminalSession::maximumPanes)) ||
        beside->canvas->isFull())
      return std::unexpected(unavailable("Workspace is full."));
  }
  return destination;
}

}  // namespace orvane
