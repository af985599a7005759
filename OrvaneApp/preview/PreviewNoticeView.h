// The banner at the bottom of a preview pane that reports what the pane
// refused. Repeated notices count up while the banner shows; it fades out
// five seconds after the last one. Announcements for assistive technology
// are posted at most once a second, the newest text winning.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/appkit/View.h"
#include "platform/corevideo/AnimationFrames.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

class PreviewNoticeView : public platform::View {
 public:
  static constexpr double kHideDelay = 5;
  static constexpr double kFadeDuration = 0.3;
  static constexpr double kAnnouncementInterval = 1;
  static constexpr int kAnnouncementPriority = 50;  // medium
  static constexpr double kCornerRadius = 8;
  static constexpr double kBackgroundAlpha = 0.78;

  static std::shared_ptr<PreviewNoticeView> make();

  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }
  bool mouseDownCanMoveWindow() const { return false; }
  void draw(const platform::Rect& dirtyRect) override;

  void show(const std::string& text);
  void place(platform::Rect bounds);

  const std::string& text() const { return text_; }
  int64_t count() const { return count_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  // Read as the text it shows.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::staticText, .label = accessibilityLabel_};
  }
  platform::Rect labelFrame() const { return labelFrame_; }

  // Posts an accessibility announcement: the text and its priority.
  std::function<void(const std::string&, int)> onAnnounce;
  // The label's fitting size for a text; the small system font by default.
  std::function<platform::Size(const std::string&)> measure;

 private:
  PreviewNoticeView() = default;
  void announce();
  void postAnnouncement();

  std::string text_;
  std::string accessibilityLabel_;
  platform::Rect labelFrame_;
  std::shared_ptr<bool> hide_;  // the pending hide's token; set true to cancel
  int64_t count_ = 0;
  double announced_ = -std::numeric_limits<double>::infinity();
  std::shared_ptr<bool> pendingAnnouncement_;
  // Carries the fade out; the banner is drawn at its opacity.
  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
  platform::AnimationFrames frames_{*this, [this] { return layer_->isAnimating(); }};
};

}  // namespace orvane
