// Draws one status mark with three shape layers (a faint track, the
// coloured arc and the centre dot) and animates it: an entrance when a
// task finishes, a repeating spin, throb or fade while it works, waits or
// is paused, and a failure reminder on the window's shared attention
// schedule. Animations follow the process-wide animation policy, are kept
// under fixed keys and are never restarted while present. The layers are
// values that drawing reads; animations are descriptions with their media
// times, evaluated when the ring draws. Frames are asked for only while an
// animation changes what is drawn.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/ui/AttentionSchedule.h"
#include "OrvaneApp/ui/StatusMark.h"
#include "platform/appkit/View.h"
#include "platform/corevideo/AnimationFrames.h"

namespace orvane {

class StatusRingView : public platform::View {
 public:
  struct Metrics {
    double side = 16;
    double ringRadius = 6;
    double lineWidth = 1.75;
    double dotRadius = 2.5;
    friend bool operator==(const Metrics&, const Metrics&) = default;
    static constexpr Metrics regular() { return {16, 6, 1.75, 2.5}; }
    static constexpr Metrics compact() { return {12, 4.25, 1.5, 1.75}; }
  };
  static constexpr double side = 16;

  struct Animation {
    enum class Type { basic, keyframe, spring, group };
    enum class Timing { linear, easeOut, easeInEaseOut };
    Type type = Type::basic;
    std::string keyPath;
    double from = 0;
    double to = 0;
    std::vector<double> values;  // keyframes, evenly spaced
    double duration = 0;
    double beginTime = 0;
    bool repeatsForever = false;
    bool autoreverses = false;
    Timing timing = Timing::linear;
    bool fillsBackwards = false;
    double damping = 0;
    double stiffness = 0;
    std::optional<AnimationFrameRate> frameRate;
    std::vector<Animation> children;  // a group's animations
    friend bool operator==(const Animation&, const Animation&) = default;

    // The value this gives the key path at the media time; none where it
    // does not apply (another key path, ended, or before its begin
    // without filling backwards).
    std::optional<double> valueAt(std::string_view path, double now) const;
    // Whether its values move at the media time.
    bool changesAt(double now) const;
    // The first moment from `now` on at which its values move.
    std::optional<double> nextChange(double now) const;
  };

  struct ShapeLayer {
    std::optional<SidebarColor> strokeColor;
    std::optional<SidebarColor> fillColor;
    double lineWidth = 0;
    double strokeStart = 0;
    double strokeEnd = 1;
    double opacity = 1;
    bool roundCap = false;
    platform::Rect frame;
    platform::Point center;
    double radius = 0;  // a circle around the centre
    std::map<std::string, Animation> animations;

    // Present and not yet ended at the media time.
    bool hasAnimation(const std::string& key, double now) const;
    // The value drawn at the media time: the last applying animation's,
    // else the model's.
    double presentationValue(std::string_view path, double model, double now) const;
  };

  explicit StatusRingView(platform::Rect frame = {});
  ~StatusRingView() override;

  const Metrics& metrics() const { return metrics_; }
  void setMetrics(Metrics metrics);
  platform::Size intrinsicContentSize() const { return {metrics_.side, metrics_.side}; }

  const std::optional<StatusMark>& mark() const { return mark_; }
  void set(const StatusMark& mark, std::optional<StatusMark::Entrance> entrance);

  const ShapeLayer& track() const { return track_; }
  const ShapeLayer& arc() const { return arc_; }
  const ShapeLayer& dot() const { return dot_; }
  const std::optional<std::string>& toolTip() const { return toolTip_; }
  const std::optional<std::string>& accessibilityLabel() const { return toolTip_; }
  bool isAccessibilityElement() const { return toolTip_.has_value(); }
  std::string_view accessibilityRole() const { return "AXImage"; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    if (!toolTip_) return {};
    return {.role = platform::AccessibilityRole::image, .label = *toolTip_};
  }
  std::string toolTipAt(platform::Point) const override { return toolTip_.value_or(""); }
  AttentionSchedule* reminderSchedule() const { return reminderSchedule_; }

  // The policy or the window's occlusion may have changed.
  void motionMayHaveChanged() { updateRepeating(); }
  void viewDidChangeWindowOcclusion() override {
    updateRepeating();
    View::viewDidChangeWindowOcclusion();
  }

  View* hitTest(platform::Point) override { return nullptr; }
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;
  void viewDidMoveToWindow() override;

  static std::pair<std::optional<Animation>, Animation> entranceAnimations(StatusMark::Entrance entrance,
                                                                           double start);
  static Animation reminderGroup(const Animation& animation, double interval, double start);
  static Animation throb();

 private:
  std::optional<bool> windowVisible() const;
  AttentionSchedule* windowSchedule() const;
  void updateRepeating();
  void applyColors();
  void removeReminder();
  bool animatesNow() const;
  // Frames while an animation moves; otherwise a wake-up at its next move.
  void scheduleFrames();

  Metrics metrics_ = Metrics::regular();
  ShapeLayer track_;
  ShapeLayer arc_;
  ShapeLayer dot_;
  std::optional<StatusMark> mark_;
  std::optional<std::string> toolTip_;
  AttentionSchedule* reminderSchedule_ = nullptr;
  platform::AnimationFrames frames_{*this, [this] { return animatesNow(); }};
  double wakeAt_ = 0;
  uint64_t wakeTimer_ = 0;
};

}  // namespace orvane
