// What a canvas needs of a terminal view, which the terminal view
// implements: its identity and titles, its zoom and surface size, what its
// panel shows of it, and the navigator's view of its program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/base/Uuid.h"
#include "OrvaneApp/ui/SecureInputBadge.h"
#include "platform/appkit/View.h"

namespace orvane {

class CanvasTerminalPane : public platform::View {
 public:
  using platform::View::View;
  virtual Uuid terminalID() const = 0;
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
    int rows = 24;
    double cellHeightPixels = 0;
  };
  virtual std::optional<GridSize> surfaceGrid() const = 0;
  // The visible screen's text; none when it cannot be read.
  virtual std::optional<std::string> viewportText() const = 0;
  // Display width in terminal columns of one character (2 for wide ones).
  virtual int displayWidth(char32_t character) const = 0;

  // What the panel shows of the terminal.
  virtual int inactiveDimming() const = 0;
  virtual CanvasColor dimmingBackground() const = 0;
  virtual bool hasAgentChannel() const = 0;
  // The window's colour for agent-channel borders, when it has one.
  virtual std::optional<CanvasColor> agentChannelColor() const = 0;
  // The terminal's find bar, made when first shown.
  virtual std::shared_ptr<platform::View> makeSearchBar() const = 0;
  // Flips the secure keyboard entry the user asked for.
  virtual void toggleManualSecureInput() = 0;
  // Asks the engine surface, when there is one, to draw again.
  virtual void refreshSurface() = 0;
  // Why the terminal wants the user, as the navigator tells it.
  virtual std::optional<std::string> navigatorAttention() const = 0;
  // The foreground program, as the navigator's icons show it: its name and
  // interpreter, and whether it is a remote shell.
  virtual std::optional<std::string> applicationName() = 0;
  virtual std::optional<std::string> applicationInterpreter() = 0;
  virtual bool isRemoteSession() = 0;
};

// The size a new terminal of `columns` character columns and 24 rows
// needs, measured with this terminal's cells and padding.
platform::Size canvasNewTerminalSize(const CanvasTerminalPane& terminal, int columns, double backingScale);

}  // namespace orvane
