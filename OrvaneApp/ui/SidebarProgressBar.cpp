#include "OrvaneApp/ui/SidebarProgressBar.h"

namespace orvane {

SidebarProgressBar::SidebarProgressBar(platform::Rect frame) : View(frame) { AmbientMotion::start(); }

void SidebarProgressBar::setProgress(std::optional<Progress> progress) {
  progress_ = progress;
  setNeedsDisplay();
}

void SidebarProgressBar::setFill(Color fill) {
  fill_ = fill;
  setNeedsDisplay();
}

void SidebarProgressBar::setTrack(Color track) {
  track_ = track;
  setNeedsDisplay();
}

void SidebarProgressBar::setWindowVisible(std::optional<bool> visible) {
  windowVisible_ = visible;
  setNeedsDisplay();
}

void SidebarProgressBar::stopSweep() {
  layers_.barAnimations.erase("sweep");
  sweepWidth_ = 0;
}

void SidebarProgressBar::updateLayer() {
  double width = bounds().size.width;
  double height = bounds().size.height;
  layers_.trackColor = progress_ ? std::optional(track_) : std::nullopt;
  layers_.barColor = fill_;
  layers_.cornerRadius = height / 2;
  auto& animations = layers_.barAnimations;
  if (!progress_) {
    layers_.barHidden = true;
    stopSweep();
    animations.erase("fade");
    return;
  }
  layers_.barHidden = false;
  if (progress_->state != Progress::State::indeterminate) {
    stopSweep();
    animations.erase("fade");
    double fraction = progress_->percent ? *progress_->percent / 100.0 : 0;
    layers_.barFrame = {{0, 0}, {fraction * width, height}};
    return;
  }
  layers_.barFrame = {{width / 3, 0}, {width / 3, height}};
  if (AmbientMotion::mayMove(windowVisible_) && width > 0) {
    animations.erase("fade");
    if (!animations.contains("sweep") || sweepWidth_ != width) {
      sweepWidth_ = width;
      AmbientMotion::Animation sweep{"position.x", width / 6, width - width / 6, 1.1, true, true, true, std::nullopt};
      AmbientMotion::apply(sweep);
      animations.insert_or_assign("sweep", sweep);
      ++sweepsMade_;
    }
    return;
  }
  stopSweep();
  if (AmbientMotion::mayFadeWorking(windowVisible_) && width > 0) {
    if (!animations.contains("fade")) animations.emplace("fade", AmbientMotion::workingFade());
  } else {
    animations.erase("fade");
  }
}

}  // namespace orvane
