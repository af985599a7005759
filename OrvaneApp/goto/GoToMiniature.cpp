#include "OrvaneApp/goto/GoToMiniature.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/Window.h"
#include "platform/iosurface/frame.h"

namespace orvane {

GoToMiniature::GoToMiniature(Panes panes) : panes_(std::move(panes)) {}

GoToMiniature::~GoToMiniature() { clearMirror(); }

double GoToMiniature::heightFor(platform::Size pane) {
  if (pane.width <= 0) return kDefaultHeight;
  return std::clamp(std::round(pane.height * width / pane.width), 80.0, 170.0);
}

void GoToMiniature::clearMirror() {
  if (shown_ != nullptr) iosurface::frame_release(shown_);
  shown_ = nullptr;
  shownSeed_ = 0;
  setNeedsDisplay();
}

void GoToMiniature::show(const std::shared_ptr<platform::View>& pane) {
  const bool terminal = pane && panes_.isTerminal && panes_.isTerminal(*pane);
  const bool preview = pane && !terminal && panes_.isPreview && panes_.isPreview(*pane);
  if (!terminal && !preview) {
    link_.reset();
    pane_.reset();
    terminal_ = false;
    clearMirror();
    return;
  }
  if (pane_.lock() != pane) clearMirror();
  pane_ = pane;
  terminal_ = terminal;
  height_ = heightFor(pane->bounds().size);
  accessibilityLabel_ = "Miniature of " + (panes_.title ? panes_.title(*pane) : std::string());
  refresh();
  if (terminal) {
    if (!link_ && window() != nullptr) startLink();
  } else {
    link_.reset();
  }
}

void GoToMiniature::startLink() {
  link_ = platform::DisplayLink::create(*window(), [this] { refresh(); });
  if (link_) link_->start();
}

void GoToMiniature::refresh() {
  const std::shared_ptr<platform::View> pane = pane_.lock();
  iosurface::Frame* contents = nullptr;
  if (pane && terminal_) {
    contents = pane->displayedFrame();
  } else if (pane && panes_.picture) {
    contents = panes_.picture(*pane);
  }
  const uint64_t seed = contents != nullptr ? iosurface::frame_serial(contents) : 0;
  if (contents == shown_ && seed == shownSeed_) return;
  if (shown_ != nullptr) iosurface::frame_release(shown_);
  shown_ = contents != nullptr ? iosurface::frame_retain(contents) : nullptr;
  shownSeed_ = seed;
  setNeedsDisplay();
}

void GoToMiniature::viewDidMoveToWindow() {
  if (window() == nullptr) {
    link_.reset();
    return;
  }
  if (auto pane = pane_.lock()) show(pane);
}

}  // namespace orvane
