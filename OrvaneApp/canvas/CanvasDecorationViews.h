// The canvas's passive decorations: the clip that holds the focus frame
// and the resize outline, the focus frame that flashes around a pane that
// took the focus, the outline rings around panes a resize changes, and the
// braille logo of the empty canvas. None takes the pointer; the canvas
// decides where they are and when they show.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/CanvasMetrics.h"
#include "platform/appkit/View.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

// Rings lie outside the pane by their width and round its corners.
inline constexpr double kPaneCornerRadius = 8;

class CanvasFocusClipView : public platform::View {
 public:
  using platform::View::View;
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }
};

class CanvasFocusFrameView : public platform::View {
 public:
  static constexpr double kWidth = CanvasMetrics::kFocusOutline;
  static constexpr const char* kFlashKey = "focusFlash";

  explicit CanvasFocusFrameView(platform::Rect frame = {});
  platform::View* hitTest(platform::Point) override { return nullptr; }

  void flash();
  void stop() { layer_->removeAnimation(kFlashKey); }
  bool isFlashing() const { return layer_->hasAnimation(kFlashKey); }
  const platform::Layer& layer() const { return *layer_; }

 private:
  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
};

class CanvasResizeOutlineView : public platform::View {
 public:
  static constexpr const char* kFlashKey = "resizeFlash";

  explicit CanvasResizeOutlineView(platform::Rect frame = {});
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }

  // Moves the rings without touching the opacity or a running flash.
  void place(const std::vector<platform::Rect>& frames);
  void show(const std::vector<platform::Rect>& frames);
  void hide();
  void flash(const std::vector<platform::Rect>& frames);
  bool isShowing() const;
  bool isFlashing() const { return layer_->hasAnimation(kFlashKey); }
  // Each requested rectangle grown by the ring width.
  const std::vector<platform::Rect>& ringFrames() const { return ringFrames_; }
  const platform::Layer& layer() const { return *layer_; }

 private:
  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
  std::vector<std::shared_ptr<platform::Layer>> rings_;
  std::vector<platform::Rect> ringFrames_;
};

// The product's braille logo, one oval per raised dot, in a 112 by 140
// point view with the shortcut hint below the art.
class CanvasLogoView : public platform::View {
 public:
  static constexpr platform::Size kLogoSize{112, 140};
  static constexpr double kLineHeight = 14;
  static constexpr double kDotSize = 1.8;

  // `artwork`: lines of braille-pattern characters separated by line
  // feeds.
  explicit CanvasLogoView(std::string artwork, platform::Rect frame = {});
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }

  // The colour the art and hint are drawn in.
  std::array<double, 4> color{0, 0, 0, 0.25};
  // The dots of the artwork, built once per view.
  const std::vector<platform::Rect>& dots() const { return dots_; }
  // The origin and scale at which the shortcut hint (39 by 16 units) is
  // drawn, centred below the art.
  platform::Point shortcutOrigin() const { return {(bounds().size.width - 29.25) / 2, 122}; }
  static constexpr double kShortcutScale = 0.75;

 private:
  std::vector<platform::Rect> dots_;
};

// The flash of the focus frame and the outline: full for 0.2 s, then a
// fade over 0.3 s to the resting opacity 0.
platform::KeyframeAnimation canvasFlashAnimation();

}  // namespace orvane
