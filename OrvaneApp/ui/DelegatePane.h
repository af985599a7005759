// The delegate's protocol of a pane on a canvas, which terminal and
// preview panes both offer: the pane itself, where it sits, what its
// record, saved form and find bar show, and the settings it follows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/ui/Pane.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalCanvasView;
class TerminalView;
namespace platform {
class View;
}

// A pane on a canvas: a terminal or a preview.
class DelegatePane : public Pane {
 public:
  // The canvas the pane sits on, as the delegate holds it; its window is
  // the canvas's.
  virtual std::shared_ptr<TerminalCanvasView> canvasView() const = 0;
  // The terminal the pane is; none for a preview.
  virtual TerminalView* asTerminal() = 0;
  // Closes the pane as its own close command does.
  virtual void close() = 0;
  virtual void setAlias(std::optional<std::string> alias) = 0;
  // ---- Session, records, queries and find ----
  // What the pane's record shows; none while it cannot be described (a
  // terminal without an engine surface).
  virtual std::optional<PaneFacts> facts() const = 0;
  // The pane as a closed item keeps it.
  virtual std::optional<TerminalSession::Pane> savedPane() const = 0;
  // The text of the pane's find bar while it is open.
  virtual std::optional<std::string> searchBarText() const = 0;
  // Find: opens the bar (a preview selects the match after `skipping`
  // earlier ones), moves through matches, searches for the selection, and
  // reads the pane's whole text (none when the read failed).
  virtual void showSearch(std::optional<std::string> needle, int64_t skipping) = 0;
  virtual void findNext(bool forward) = 0;
  virtual void useSelectionForFind() = 0;
  virtual void readText(std::function<void(std::optional<std::string>)> completion) = 0;

  // ---- Terminal, pane, window and workspace commands ----
  virtual double zoomFactor() const = 0;
  virtual void setZoomFactor(double factor) = 0;
  // Settings application: dimming while unfocused, and the terminal
  // font's scale that a preview's page zoom follows.
  virtual void setInactiveDimming(int percent) = 0;
  virtual void setFontScale(double scale) = 0;
  virtual platform::Rect bounds() const = 0;
  // Hidden itself or inside a hidden view.
  virtual bool isHiddenOrHasHiddenAncestor() const = 0;
};

// The view a pane is, and the pane a view is: none for a pane that is no
// view (a test's) or a view that is no pane.
platform::View* paneView(const DelegatePane& pane);
// A handle on a pane's view that shares its ownership; none for no view.
std::shared_ptr<platform::View> heldPaneView(const std::shared_ptr<DelegatePane>& pane);
std::shared_ptr<DelegatePane> paneFace(platform::View* view);

}  // namespace orvane
