// The rounded container of one terminal pane on a canvas. It holds the
// terminal view and what is drawn over it; the canvas creates one per
// terminal leaf and places it, and a terminal finds its canvas through it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/PaneStack.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalCanvasView;

// The weak link from a pane's view back to the canvas that holds it.
class CanvasMember {
 public:
  TerminalCanvasView* canvas() const;
  void setCanvas(TerminalCanvasView* canvas);

 private:
  std::weak_ptr<platform::View> canvas_;
};

// What the canvas needs of a terminal view; the terminal view implements
// it.
class CanvasTerminalPane : public platform::View {
 public:
  using platform::View::View;
  virtual CanvasUUID terminalID() const = 0;
  // Sends the view's pixel size to the engine surface when it changed (or
  // always when forced).
  virtual void resizeSurface(bool force) = 0;
  virtual std::string paneTitle() const = 0;
  virtual bool isPaneFocused() const = 0;
  // Frees the engine surface; called once, when the canvas removes it.
  virtual void shutdown() = 0;
  virtual std::string workingDirectory() const = 0;
  virtual std::optional<std::string> alias() const = 0;
  virtual void setAlias(std::optional<std::string> alias) = 0;
  virtual std::optional<std::string> customTitle() const = 0;
  virtual void setCustomTitle(std::optional<std::string> title) = 0;
  virtual double zoomFactor() const = 0;
  virtual void setZoomFactor(double zoom) = 0;
  virtual void applyZoomFactor() = 0;

  // The engine surface's grid width and cell width in pixels; none
  // without a surface.
  struct GridSize {
    int columns;
    double cellWidthPixels;
  };
  virtual std::optional<GridSize> surfaceGrid() const = 0;
  // The visible screen's text; none when it cannot be read.
  virtual std::optional<std::string> viewportText() const = 0;
  // Display width in terminal columns of one character (2 for wide ones).
  virtual int displayWidth(char32_t character) const = 0;
};

class CanvasPanelView : public platform::View, public CanvasMember {
 public:
  CanvasPanelView(std::shared_ptr<CanvasTerminalPane> terminal, platform::Rect frame);

  bool isFlipped() const override { return true; }
  void layout() override;

  CanvasTerminalPane& terminal() const { return *terminal_; }
  // The panel's column is pinned; pinned panels are never dimmed.
  bool isPinned() const { return pinned_; }
  void setPinned(bool pinned) { pinned_ = pinned; }
  const std::shared_ptr<CanvasTerminalPane>& terminalView() const { return terminal_; }

 private:
  std::shared_ptr<CanvasTerminalPane> terminal_;
  bool pinned_ = false;
};

}  // namespace orvane
