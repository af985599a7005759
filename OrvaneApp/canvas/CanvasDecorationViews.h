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
#include "platform/corevideo/AnimationFrames.h"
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
  void draw(const platform::Rect& dirtyRect) override;

  // The ring takes the accent colour of the appearance it flashes in.
  void flash();
  void stop();
  bool isFlashing() const { return layer_->hasAnimation(kFlashKey); }
  const platform::Layer& layer() const { return *layer_; }

 private:
  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
  platform::AnimationFrames frames_{*this, [this] { return layer_->isAnimating(); }};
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
  void draw(const platform::Rect& dirtyRect) override;

 private:
  void changed();

  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
  std::vector<std::shared_ptr<platform::Layer>> rings_;
  std::vector<platform::Rect> ringFrames_;
  platform::AnimationFrames frames_{*this, [this] { return layer_->isAnimating(); }};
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
  const std::array<double, 4>& color() const { return color_; }
  void setColor(const std::array<double, 4>& color);
  // The user's chord for a new terminal beside this one, as its label
  // ("Ctrl+Shift+D"), drawn centred below the art; empty draws none.
  const std::string& hint() const { return hint_; }
  void setHint(std::string hint);
  // The dots of the artwork, built once per view.
  const std::vector<platform::Rect>& dots() const { return dots_; }
  // The band of the hint below the art.
  static constexpr double kHintTop = 122;
  static constexpr double kHintHeight = 12;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  std::vector<platform::Rect> dots_;
  std::array<double, 4> color_{0, 0, 0, 0.25};
  std::string hint_;
};

// The flash of the focus frame and the outline: full for 0.2 s, then a
// fade over 0.3 s to the resting opacity 0.
platform::KeyframeAnimation canvasFlashAnimation();

}  // namespace orvane
