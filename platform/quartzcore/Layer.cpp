/*
 * Keeps a tree of layers and works out what their animated values are at the current media time.
 * Adding an animation stamps it with the clock's time; each query first drops those that have
 * ended, then evaluates what is left or falls back to the model value. Parents share ownership of
 * their sublayers, while the link back up is a plain pointer that adding and removing keep in
 * step.
 */
#include "platform/quartzcore/Layer.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/iosurface/frame.h"

namespace orvane::platform {

namespace {

class SystemMediaClock : public MediaClock {
 public:
  double now() const override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
  }
};

std::shared_ptr<MediaClock>& installed() {
  static std::shared_ptr<MediaClock> clock = std::make_shared<SystemMediaClock>();
  return clock;
}

}  // namespace

MediaClock& MediaClock::current() { return *installed(); }
void MediaClock::install(std::shared_ptr<MediaClock> clock) {
  // Passing null brings back a system clock, which is how tests undo their own.
  installed() = clock ? std::move(clock) : std::make_shared<SystemMediaClock>();
}

double KeyframeAnimation::valueAt(double elapsed) const {
  if (values.empty()) return 0;
  double t = duration > 0 ? elapsed / duration : 1;
  // Keeps the fraction of the current round: 5.25 seconds of a 1 second animation give 0.25.
  if (repeats) t -= std::floor(t);
  t = std::clamp(t, 0.0, 1.0);
  // Without key times the values are spread evenly.
  const auto keyTime = [&](size_t i) {
    return i < keyTimes.size() ? keyTimes[i] : values.size() > 1 ? double(i) / double(values.size() - 1) : 0;
  };
  if (t <= keyTime(0)) return values.front();
  for (size_t i = 1; i < values.size(); ++i) {
    const double t0 = keyTime(i - 1);
    const double t1 = keyTime(i);
    // For values 1, 1, 0 at times 0, 0.4, 1, t = 0.7 gives 1 - 0.3 / 0.6 = 0.5. Two equal key
    // times make a jump, and the test avoids dividing by zero.
    if (t <= t1) return t1 > t0 ? values[i - 1] + (values[i] - values[i - 1]) * (t - t0) / (t1 - t0) : values[i];
  }
  return values.back();
}

Layer::~Layer() {
  if (contents_ != nullptr) iosurface::frame_release(contents_);
}

void Layer::setContents(iosurface::Frame* frame) {
  if (frame == contents_) return;
  // The new frame is retained before the old one is let go, and the callback runs last so that it
  // sees the new contents.
  if (frame != nullptr) iosurface::frame_retain(frame);
  if (contents_ != nullptr) iosurface::frame_release(contents_);
  contents_ = frame;
  if (onContentsChange) onContentsChange();
}

void Layer::add(KeyframeAnimation animation, const std::string& key) {
  animation.beginTime = MediaClock::current().now();
  animations_[key] = std::move(animation);
}

// Const, yet it erases from the mutable map, so a mere query can remove entries. An animation
// counts as ended at exactly beginTime + duration.
void Layer::pruneFinished() const {
  const double now = MediaClock::current().now();
  std::erase_if(animations_, [now](const auto& entry) {
    const KeyframeAnimation& a = entry.second;
    return !a.repeats && now >= a.beginTime + a.duration;
  });
}

bool Layer::hasAnimation(const std::string& key) const {
  pruneFinished();
  return animations_.contains(key);
}

bool Layer::isAnimating() const {
  pruneFinished();
  return !animations_.empty() ||
         std::any_of(sublayers_.begin(), sublayers_.end(), [](const auto& layer) { return layer->isAnimating(); });
}

double Layer::presentationOpacity() const { return presentationValue("opacity", opacity); }

double Layer::presentationValue(const std::string& keyPath, double model) const {
  pruneFinished();
  const double now = MediaClock::current().now();
  // When two animations share a key path, the one whose key sorts first wins.
  for (const auto& [key, animation] : animations_) {
    if (animation.keyPath == keyPath) return animation.valueAt(now - animation.beginTime);
  }
  return model;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
  if (!layer || layer.get() == this) return;
  // A layer has one parent at most. Adding it again to the same parent moves it to the end, where
  // it is drawn last.
  layer->removeFromSuperlayer();
  layer->superlayer_ = this;
  sublayers_.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer() {
  if (!superlayer_) return;
  Layer* parent = superlayer_;
  superlayer_ = nullptr;
  // This may drop the last reference to this layer, so superlayer_ is cleared beforehand and no
  // member is touched afterwards.
  std::erase_if(parent->sublayers_, [this](const std::shared_ptr<Layer>& child) { return child.get() == this; });
}

}  // namespace orvane::platform
