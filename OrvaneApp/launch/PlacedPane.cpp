#include "OrvaneApp/launch/PlacedPane.h"

#include <string>

#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

std::expected<PlacedPane, TerminalLaunchFailure> PlacedPane::resolve(PanePlacement::Position position,
                                                                     const std::shared_ptr<DelegatePane>& anchor,
                                                                     const TerminalLaunchFailure& missing) {
  auto canvas = anchor ? anchor->canvasView() : nullptr;
  if (!canvas || !canvas->columnIndexContaining(*anchor)) return std::unexpected(missing);
  if (PanePlacement::stacks(position) && !canvas->canSplit(*anchor))
    return std::unexpected(TerminalLaunchFailure{ReplyCode::unavailable, "That column is full."});
  return PlacedPane{canvas, anchor, position};
}

std::expected<std::shared_ptr<DelegatePane>, TerminalLaunchFailure> PlacedPane::anchorNamed(
    std::string_view reference, const WindowRegistry& registry) {
  auto record = TerminalReference::resolve(reference, registry.records());
  if (!record) return std::unexpected(record.error().queryFailure());
  if (auto terminal = registry.terminal(record->id)) return std::shared_ptr<DelegatePane>(terminal);
  for (const auto& window : registry.windows()) {
    for (const auto& preview : window->previews()) {
      const auto facts = preview->facts();
      if (facts && facts->id == record->id) return preview;
    }
  }
  return std::unexpected(
      TerminalLaunchFailure{ReplyCode::noMatch, "No live pane matches " + std::string(reference) + "."});
}

}  // namespace orvane
