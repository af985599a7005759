// What a canvas needs of a preview view, which the preview view
// implements, and what the preview asks of the canvas holding it, which
// the canvas sets when it adopts the preview.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/base/Uuid.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalCanvasView;
namespace platform {
struct ScrollEvent;
}

class CanvasPreviewPane : public platform::View {
 public:
  using platform::View::View;
  virtual Uuid previewID() const = 0;
  virtual std::string title() const = 0;
  virtual std::string url() const = 0;  // absolute
  virtual std::optional<std::string> alias() const = 0;
  virtual void setAlias(std::optional<std::string> alias) = 0;
  virtual double zoomFactor() const = 0;
  virtual void setZoomFactor(double zoom) = 0;
  virtual std::optional<std::string> savedReadRoot() const = 0;
  virtual void restoreReadRoot(std::optional<std::string> root) = 0;
  // The stored text of its background; none for the default.
  virtual std::optional<std::string> savedBackground() const = 0;
  virtual void setSavedBackground(std::optional<std::string> background) = 0;
  virtual void setPinned(bool pinned) = 0;
  virtual void setShown(bool shown) = 0;
  virtual void updateAppearance() = 0;
  // Stops loading and releases the page.
  virtual void close() = 0;

  // The canvas holding the preview, and what the preview asks of it; each
  // answers false or does nothing once that canvas is gone.
  struct Holder {
    std::weak_ptr<TerminalCanvasView> canvas;
    // The canvas shows the preview on screen, in a visible window.
    std::function<bool()> sees;
    std::function<bool()> focuses;
    // What the preview shows changed: the canvas refreshes its controls.
    std::function<void()> changed;
    // The preview took the focus: the canvas brings it into view unless it
    // is putting the focus back itself.
    std::function<void()> reveal;
    // True when the canvas panned instead of the page scrolling.
    std::function<bool(const platform::ScrollEvent&)> panScroll;
  };
  void setHolder(Holder holder) { holder_ = std::move(holder); }
  TerminalCanvasView* canvas() const { return holder_.canvas.lock().get(); }
  std::shared_ptr<TerminalCanvasView> sharedCanvas() const { return holder_.canvas.lock(); }

 protected:
  const Holder& holder() const { return holder_; }

 private:
  Holder holder_;
};

}  // namespace orvane
