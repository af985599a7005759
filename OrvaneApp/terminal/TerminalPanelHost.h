// What a terminal asks of the container it sits in: the panel of its
// canvas, which is the terminal view's superview when it implements this.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/Event.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalCanvasView;
class TerminalSearchBar;
class TerminalUploadOverlay;
class TerminalView;

// What a pane panel and its canvas do for the terminal inside.
class TerminalPanelHost {
 public:
  virtual ~TerminalPanelHost() = default;
  virtual void showSecureInput(bool active, bool manual) = 0;
  virtual void updateAppearance() = 0;
  virtual void scheduleControlsRefresh() = 0;
  // Left pan mode or closed the overview.
  virtual bool cancelInteraction() = 0;
  // True when the canvas panned instead of the terminal scrolling.
  virtual bool panScroll(const platform::ScrollEvent& event, TerminalView& pane) = 0;
  virtual void reveal(TerminalView& pane) = 0;
  // The workspace or the canvas's navigator is putting focus back.
  virtual bool isRestoringFocus() const = 0;
  // The pane's find bar: the one shown, or none; showing makes it when
  // absent.
  virtual TerminalSearchBar* searchBar() const = 0;
  virtual TerminalSearchBar* showSearchBar() = 0;
  virtual void hideSearchBar() = 0;
  // The upload overlay covering the pane, while one is shown.
  virtual TerminalUploadOverlay* uploadOverlay() const = 0;
  // Shows the overlay over the pane in place of any other; none removes it.
  virtual void setUploadOverlay(std::shared_ptr<TerminalUploadOverlay> overlay) = 0;
  // A pane's title changed: the canvas refreshes its controls.
  virtual void titleChanged() = 0;
  // Shows, moves or (with no text) removes the pane's link label.
  virtual void showLinkPreview(std::optional<std::string> text, std::optional<platform::Point> avoiding) = 0;
  // Selects the pane's workspace, leaves the overview, focuses and reveals
  // the pane; false where the container is no canvas.
  virtual bool selectPane(TerminalView& pane) = 0;
  // The workspace's name where the window tells workspaces apart.
  virtual std::optional<std::string> workspaceName() const = 0;
  // The canvas the container lies on, sharing its ownership; none outside
  // one.
  virtual std::shared_ptr<TerminalCanvasView> canvasView() const = 0;
};

}  // namespace orvane
