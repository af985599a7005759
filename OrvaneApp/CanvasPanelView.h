// The rounded container of one terminal pane on a canvas. It holds the
// terminal view and what is drawn over it; the canvas creates one per
// terminal leaf and places it, and a terminal finds its canvas through it.
#pragma once

#include <memory>

#include "OrvaneApp/PaneStack.h"
#include "platform/appkit/View.h"

namespace orvane {

// What the canvas needs of a terminal view; the terminal view implements
// it.
class CanvasTerminalPane : public platform::View {
 public:
  using platform::View::View;
  virtual CanvasUUID terminalID() const = 0;
  // Sends the view's pixel size to the engine surface when it changed (or
  // always when forced).
  virtual void resizeSurface(bool force) = 0;
};

class CanvasPanelView : public platform::View {
 public:
  CanvasPanelView(std::shared_ptr<CanvasTerminalPane> terminal, platform::Rect frame);

  bool isFlipped() const override { return true; }
  void layout() override;

  CanvasTerminalPane& terminal() const { return *terminal_; }
  const std::shared_ptr<CanvasTerminalPane>& terminalView() const { return terminal_; }

 private:
  std::shared_ptr<CanvasTerminalPane> terminal_;
};

}  // namespace orvane
