/*
 * Shows progress as a capsule bar over a capsule track. The setters only store a value and ask for
 * a redraw; draw then calls updateLayer, which turns progress, size and animation policy into
 * layers_, and paints from layers_ at the media clock's present time. While an animation is listed
 * there, frames_ has a reason to keep running. A set of live bars passes each policy change on to
 * them.
 */
#include "OrvaneApp/ui/SidebarProgressBar.h"

#include <cairo.h>

#include <cmath>
#include <set>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/quartzcore/MediaClock.h"
#include "platform/quartzcore/TimingCurve.h"

namespace orvane {

namespace {

// Every live bar, so that one policy listener reaches them all: the
// policy's listeners stay for the process, bars do not.
std::set<SidebarProgressBar*>& liveBars() {
  static std::set<SidebarProgressBar*> bars;
  return bars;
}

void barsListenToPolicy() {
  // The static's initialiser runs once, so however many bars are made, a single observer is
  // registered.
  static const bool listening = [] {
    AmbientMotion::observe([] {
      // Loops over a copy, so that bars made or destroyed on the way cannot upset the iteration;
      // the lookup before each call skips a pointer whose bar has gone.
      const std::set<SidebarProgressBar*> bars = liveBars();
      for (SidebarProgressBar* bar : bars) {
        if (liveBars().contains(bar)) bar->motionMayHaveChanged();
      }
    });
    return true;
  }();
  (void)listening;
}

double progressClockNow() { return platform::MediaClock::current().now(); }

// A repeating animation's value `elapsed` seconds after it began.
double valueAt(const AmbientMotion::Animation& animation, double elapsed) {
  if (animation.duration <= 0) return animation.to;
  // Counts legs of one duration each. With a duration of 1.1 and 1.375 seconds elapsed, legs is
  // 1.25: a quarter into leg 1, which is odd and runs backwards, so p becomes 0.75 before easing.
  const double legs = std::max(elapsed, 0.0) / animation.duration;
  double p = legs - std::floor(legs);
  if (animation.autoreverses && std::fmod(std::floor(legs), 2) == 1) p = 1 - p;
  if (animation.easeInEaseOut) p = platform::easeInEaseOut(p);
  return animation.from + (animation.to - animation.from) * p;
}

void fillCapsule(cairo_t* cr, const platform::Rect& rect, const SidebarProgressBar::Color& color, double opacity) {
  if (rect.size.width <= 0 || rect.size.height <= 0) return;
  // Half the shorter side keeps the radius valid for a bar narrower than it is high, as at a low
  // percentage.
  platform::GraphicsContext::addRoundedRect(cr, rect, std::min(rect.size.height, rect.size.width) / 2);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * opacity);
  cairo_fill(cr);
}

}  // namespace

SidebarProgressBar::SidebarProgressBar(platform::Rect frame) : View(frame) {
  AmbientMotion::start();
  barsListenToPolicy();
  liveBars().insert(this);
}

SidebarProgressBar::~SidebarProgressBar() { liveBars().erase(this); }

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

std::optional<bool> SidebarProgressBar::windowVisible() const {
  // No window is a third answer beside seen and unseen, left for the policy to judge.
  if (window() == nullptr) return std::nullopt;
  return window()->isVisible() && !window()->isMiniaturized();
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
    // A missing percent gives a bar of no width that still counts as shown; fillCapsule then
    // paints nothing over the track.
    double fraction = progress_->percent ? *progress_->percent / 100.0 : 0;
    layers_.barFrame = {{0, 0}, {fraction * width, height}};
    return;
  }
  layers_.barFrame = {{width / 3, 0}, {width / 3, height}};
  if (AmbientMotion::mayMove(windowVisible()) && width > 0) {
    animations.erase("fade");
    // Remade only for a new width, on which the end points depend. Remaking it at each draw would
    // reset sweepStart_ and hold the bar at the left end.
    if (!animations.contains("sweep") || sweepWidth_ != width) {
      sweepWidth_ = width;
      // The positions are those of the bar's centre: a third of 120 points is 40, so the centre
      // runs from 20 to 100 and the bar touches both ends.
      AmbientMotion::Animation sweep{"position.x", width / 6, width - width / 6, 1.1, true, true, true, std::nullopt};
      AmbientMotion::apply(sweep);
      animations.insert_or_assign("sweep", sweep);
      sweepStart_ = progressClockNow();
      ++sweepsMade_;
    }
    return;
  }
  stopSweep();
  if (AmbientMotion::mayFadeWorking(windowVisible()) && width > 0) {
    // A running fade keeps its start time, and as it does not depend on the width, a resize leaves
    // it alone.
    if (!animations.contains("fade")) {
      animations.emplace("fade", AmbientMotion::workingFade());
      fadeStart_ = progressClockNow();
    }
  } else {
    animations.erase("fade");
  }
}

void SidebarProgressBar::draw(const platform::Rect&) {
  updateLayer();
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr != nullptr) {
    const platform::Rect b = bounds();
    if (layers_.trackColor) fillCapsule(cr, b, *layers_.trackColor, 1);
    if (!layers_.barHidden) {
      const double now = progressClockNow();
      platform::Rect bar = layers_.barFrame;
      double opacity = 1;
      if (const auto sweep = layers_.barAnimations.find("sweep"); sweep != layers_.barAnimations.end()) {
        // Turns the animated centre into a left edge.
        bar.origin.x = valueAt(sweep->second, now - sweepStart_) - bar.size.width / 2;
      }
      if (const auto fade = layers_.barAnimations.find("fade"); fade != layers_.barAnimations.end()) {
        opacity = valueAt(fade->second, now - fadeStart_);
      }
      fillCapsule(cr, bar, layers_.barColor, opacity);
    }
  }
  // Comes after updateLayer, which has settled whether barAnimations is empty, the condition
  // frames_ checks.
  frames_.wake();
}

}  // namespace orvane
