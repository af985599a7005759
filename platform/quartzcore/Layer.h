// A layer of the interface: geometry, border and opacity as the model
// holds them, sublayers, and animations that give presentation values
// evaluated from the media clock when drawn. An animation is removed once
// it has ended (on the next look after its end), as Core Animation removes
// finished animations; adding one under a key in use restarts it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane::iosurface {
struct Frame;
}

namespace orvane::platform {

// Values of one key path over time: at key time t (0 to 1 of the
// duration) the value is values[i], linearly in between.
struct KeyframeAnimation {
  std::string keyPath;
  std::vector<double> values;
  std::vector<double> keyTimes;
  double duration = 0.25;
  double beginTime = 0;  // media time; set when added
  bool repeats = false;

  double valueAt(double elapsed) const;
};

class Layer {
 public:
  Layer() = default;
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  Rect frame;
  double opacity = 1;
  double borderWidth = 0;
  double cornerRadius = 0;
  bool continuousCorners = false;
  bool masksToBounds = false;
  // sRGB components with alpha; none is clear.
  std::optional<std::array<double, 4>> borderColor;
  std::optional<std::array<double, 4>> backgroundColor;

  void add(KeyframeAnimation animation, const std::string& key);
  void removeAnimation(const std::string& key) { animations_.erase(key); }
  void removeAllAnimations() { animations_.clear(); }
  // Whether an animation under the key is still running now.
  bool hasAnimation(const std::string& key) const;
  // Whether an animation runs now in this layer or one below it.
  bool isAnimating() const;
  // The opacity as drawn now.
  double presentationOpacity() const;
  // A value of a key path as drawn now: a running animation's, else the
  // model's.
  double presentationValue(const std::string& keyPath, double model) const;

  // What the layer shows in place of drawing: a frame of a terminal
  // surface, held while it is the contents. Main thread only.
  iosurface::Frame* contents() const { return contents_; }
  void setContents(iosurface::Frame* frame);
  // Device pixels per unit of the frame's size.
  double contentsScale = 1;
  // Told after the contents changed: the view that hosts the layer marks
  // itself for display.
  std::function<void()> onContentsChange;

  void addSublayer(std::shared_ptr<Layer> layer);
  void removeFromSuperlayer();
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

 private:
  void pruneFinished() const;

  mutable std::map<std::string, KeyframeAnimation> animations_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  Layer* superlayer_ = nullptr;
  iosurface::Frame* contents_ = nullptr;
};

}  // namespace orvane::platform
