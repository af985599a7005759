// Where a new pane goes beside an anchor on its canvas, and the anchor a
// reference names: one settling for launched terminals and for previews.
#pragma once

#include <expected>
#include <memory>
#include <string_view>

#include "OrvaneApp/base/PanePlacement.h"
#include "OrvaneApp/base/TerminalLaunchFailure.h"

namespace orvane {

class DelegatePane;
class TerminalCanvasView;
class WindowRegistry;

struct PlacedPane {
  std::shared_ptr<TerminalCanvasView> canvas;
  std::shared_ptr<DelegatePane> anchor;  // none: after the canvas's last column
  PanePlacement::Position position = PanePlacement::Position::right;

  // `missing` when the anchor is in no column of a canvas; a stack needs
  // room in the anchor's column.
  static std::expected<PlacedPane, TerminalLaunchFailure> resolve(PanePlacement::Position position,
                                                                   const std::shared_ptr<DelegatePane>& anchor,
                                                                   const TerminalLaunchFailure& missing);
  // The live terminal or preview the reference names.
  static std::expected<std::shared_ptr<DelegatePane>, TerminalLaunchFailure> anchorNamed(
      std::string_view reference, const WindowRegistry& registry);
};

}  // namespace orvane
