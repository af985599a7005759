/*
 * Keeps a model of three layers for one mark and redraws it with cairo while its animations move.
 * A new mark goes through set(), which updates the model, calls updateRepeating() to match the
 * looping animations to the mark, the motion policy and the window's visibility, and then adds a
 * one-time entrance. draw() evaluates the animations at the current media time and ends in
 * scheduleFrames(), which asks for frames or for one timed wake-up. Policy, occlusion and window
 * changes enter at updateRepeating() too.
 */
#include "OrvaneApp/ui/StatusRingView.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/appkit/ChildWindow.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

using Animation = StatusRingView::Animation;

// Every live ring, so that one policy listener reaches them all: the
// policy's listeners stay for the process, rings do not.
std::set<StatusRingView*>& liveRings() {
  static std::set<StatusRingView*> rings;
  return rings;
}

void listenToPolicy() {
  static const bool listening = [] {
    AmbientMotion::observe([] {
      // The loop walks a copy, so a ring created or destroyed by a callback cannot upset the
      // iteration, and the test against the live set skips those already gone.
      const std::set<StatusRingView*> rings = liveRings();
      for (StatusRingView* ring : rings) {
        if (liveRings().contains(ring)) ring->motionMayHaveChanged();
      }
    });
    return true;
  }();
  (void)listening;
}

double mediaTime() { return platform::MediaClock::current().now(); }

// scheduleFrames() reads this rate to space its frames; an animation without one counts as 60 per
// second.
Animation capped(Animation animation) {
  animation.frameRate = AmbientMotion::frameRate;
  return animation;
}

Animation basic(std::string keyPath, double from, double to, double duration) {
  Animation a;
  a.keyPath = std::move(keyPath);
  a.from = from;
  a.to = to;
  a.duration = duration;
  return a;
}

// The time a spring of unit mass takes to come within a thousandth of
// rest.
double settlingDuration(double damping, double stiffness) {
  const double omega = std::sqrt(stiffness);
  const double zeta = damping / (2 * omega);
  // The envelope falls as exp(-zeta * omega * t), and zeta * omega is half the damping, so
  // stiffness cancels out: damping 9 gives 6.908 / 4.5, about 1.54 seconds. This holds for an
  // underdamped spring.
  return -std::log(0.001) / (zeta * omega);
}

// The arc's resting length as a part of the full turn. A still mark gets 0, so draw() leaves out
// the arc and shows just track and dot.
double strokeEndFor(const StatusMark::Kind& kind) {
  using Case = StatusMark::Kind::Case;
  switch (kind.tag) {
    case Case::progress:
      return kind.fraction;
    case Case::still:
      return 0;
    case Case::working:
      return 0.25;
    case Case::needsInput:
    case Case::finished:
      return 1;
  }
  return 0;
}

// An animation that is still running is left as it is, so repeated updates do not replace it; one
// that has ended gives way to the new one.
void setAnimation(StatusRingView::ShapeLayer& layer, const std::string& key, bool wanted,
                  const Animation& make, double now) {
  if (!wanted) {
    layer.animations.erase(key);
  } else if (!layer.hasAnimation(key, now)) {
    layer.animations[key] = make;
  }
}

}  // namespace

// An ended animation can stay in the map until it is replaced or cleared, so being in the map is
// not enough. One that has yet to begin counts as present.
bool StatusRingView::ShapeLayer::hasAnimation(const std::string& key, double now) const {
  auto it = animations.find(key);
  if (it == animations.end()) return false;
  const Animation& a = it->second;
  if (a.repeatsForever) return true;
  return now < a.beginTime + a.duration * (a.autoreverses ? 2 : 1);
}

StatusRingView::StatusRingView(platform::Rect frame) : View(frame) {
  if (frame.size.width == 0 && frame.size.height == 0) setFrameSize(intrinsicContentSize());
  for (ShapeLayer* layer : {&track_, &arc_}) {
    layer->lineWidth = metrics_.lineWidth;
    layer->roundCap = true;
  }
  AmbientMotion::start();
  liveRings().insert(this);
  listenToPolicy();
}

StatusRingView::~StatusRingView() {
  // Leaving the set first keeps the policy listener from reaching a ring that is being destroyed.
  liveRings().erase(this);
  // The schedule belongs to the window; release only while it is still ours.
  if (reminderSchedule_ != nullptr && windowSchedule() == reminderSchedule_) reminderSchedule_->release(this);
}

void StatusRingView::setMetrics(Metrics metrics) {
  if (metrics == metrics_) return;
  metrics_ = metrics;
  track_.lineWidth = arc_.lineWidth = metrics.lineWidth;
  setFrameSize(intrinsicContentSize());
  setNeedsLayout();
}

std::optional<bool> StatusRingView::windowVisible() const {
  // No window is reported as unknown, not as hidden, so the policy gets to tell the two apart.
  if (window() == nullptr) return std::nullopt;
  return !window()->isOccluded();
}

// A ring in a panel over a terminal window (the rail's activity list)
// pulses on that window's grid.
AttentionSchedule* StatusRingView::windowSchedule() const {
  // The walk follows parent links, and remembering the windows seen ends it should those links
  // form a loop.
  std::set<const platform::Window*> seen;
  for (platform::Window* at = window(); at != nullptr && seen.insert(at).second;) {
    if (auto* scheduling = dynamic_cast<AttentionScheduling*>(at)) return &scheduling->attentionSchedule();
    const platform::ChildWindowPlacement* placement = platform::childWindowPlacement(*at);
    at = placement != nullptr ? placement->parent : at->transientFor();
  }
  return nullptr;
}

void StatusRingView::viewDidMoveToWindow() {
  // The old schedule must be released here: after a move windowSchedule() no longer leads to it,
  // so removeReminder() would just forget it and leave the slot taken.
  if (reminderSchedule_ != nullptr && windowSchedule() != reminderSchedule_) {
    reminderSchedule_->release(this);
    reminderSchedule_ = nullptr;
  }
  updateRepeating();
}

void StatusRingView::layout() {
  const platform::Rect b = bounds();
  const platform::Point centre{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
  for (ShapeLayer* layer : {&track_, &arc_, &dot_}) {
    layer->frame = b;
    layer->center = centre;
  }
  track_.radius = arc_.radius = metrics_.ringRadius;
  dot_.radius = metrics_.dotRadius;
  setNeedsDisplay();
}

void StatusRingView::applyColors() {
  if (!mark_) return;
  track_.strokeColor = mark_->color.withAlphaComponent(0.22);
  arc_.strokeColor = mark_->color;
  dot_.fillColor = mark_->color;
  setNeedsDisplay();
}

void StatusRingView::set(const StatusMark& mark, std::optional<StatusMark::Entrance> entrance) {
  using Case = StatusMark::Kind::Case;
  // Compared before mark_ is overwritten. A new fraction, colour or label alone is no change of
  // shape, so running animations keep going.
  const bool changes = !mark_ || mark_->kind.tag != mark.kind.tag ||
                       (mark.kind.tag == Case::progress && mark_->kind.paused != mark.kind.paused) ||
                       entrance.has_value();
  mark_ = mark;
  toolTip_ = mark.label;
  applyColors();
  if (!changes) {
    if (mark.kind.tag == Case::progress) arc_.strokeEnd = mark.kind.fraction;
    updateRepeating();
    return;
  }
  for (ShapeLayer* layer : {&track_, &arc_, &dot_}) layer->animations.clear();
  arc_.opacity = dot_.opacity = 1;
  arc_.strokeStart = 0;
  arc_.strokeEnd = strokeEndFor(mark.kind);
  // The entrance is added after this call, and the clearing came before it, so its own comparison
  // sees neither; that is why a redraw is requested below.
  updateRepeating();
  // The model already holds the final look, so when entrances are not allowed the ring simply
  // shows it.
  if (entrance && AmbientMotion::allowsEntrances()) {
    auto [close, dotAnimation] = entranceAnimations(*entrance, mediaTime());
    if (close) arc_.animations["close"] = *close;
    dot_.animations["entrance"] = dotAnimation;
  }
  setNeedsDisplay();
  scheduleFrames();
}

std::pair<std::optional<Animation>, Animation> StatusRingView::entranceAnimations(
    StatusMark::Entrance entrance, double start) {
  using Entrance = StatusMark::Entrance;
  std::optional<Animation> close;
  if (entrance != Entrance::pop) {
    // The stroke closes in 0.45 seconds, and the dot's part begins at 0.35, overlapping its last
    // tenth.
    Animation a = basic("strokeEnd", 0, 1, 0.45);
    a.beginTime = start;
    a.timing = Animation::Timing::easeOut;
    close = capped(a);
  }
  if (entrance == Entrance::closeAndShake) {
    Animation shake;
    shake.type = Animation::Type::keyframe;
    shake.keyPath = "transform.translation.x";
    // Six keys make five steps of 0.09 seconds; starting and ending on 0, the dot leaves and
    // returns to its place without a jump.
    shake.values = {0, -1.5, 1.5, -1, 0.6, 0};
    shake.duration = 0.45;
    shake.beginTime = start + 0.35;
    return {close, capped(shake)};
  }
  Animation pop = basic("transform.scale", 0, 1, settlingDuration(9, 220));
  pop.type = Animation::Type::spring;
  pop.damping = 9;
  pop.stiffness = 220;
  pop.beginTime = entrance == Entrance::pop ? start : start + 0.35;
  // Holds the dot at scale 0 until the spring begins; without it the dot would show at full size
  // for 0.35 seconds and then vanish.
  pop.fillsBackwards = true;
  return {close, capped(pop)};
}

// The child's times count from the start of each pass, so it must be built with a start of 0, not
// with a media time.
Animation StatusRingView::reminderGroup(const Animation& animation, double interval, double start) {
  Animation group;
  group.type = Animation::Type::group;
  group.children = {animation};
  group.duration = interval;
  group.repeatsForever = true;
  group.beginTime = start;
  return capped(group);
}

// One way takes 0.9 seconds and the full cycle 1.8. With no begin time set, the phase follows the
// media clock itself, so throbs on different rings keep in step.
Animation StatusRingView::throb() {
  Animation a = basic("opacity", 1, 0.3, 0.9);
  a.autoreverses = true;
  a.repeatsForever = true;
  a.timing = Animation::Timing::easeInEaseOut;
  return capped(a);
}

void StatusRingView::removeReminder() {
  // A schedule no longer reached went with its window.
  if (reminderSchedule_ != nullptr && windowSchedule() == reminderSchedule_) reminderSchedule_->release(this);
  reminderSchedule_ = nullptr;
  arc_.animations.erase("reminder");
  dot_.animations.erase("reminder");
}

void StatusRingView::updateRepeating() {
  using Case = StatusMark::Kind::Case;
  const double now = mediaTime();
  const auto before = std::pair{arc_.animations, dot_.animations};
  const std::optional<bool> visible = windowVisible();
  const bool mayMove = AmbientMotion::mayMove(visible);
  AttentionSchedule* schedule = nullptr;
  // Red is what tells a failure from a success here, as both have the finished shape.
  if (mark_ && mark_->kind.tag == Case::finished && mark_->color == SidebarColor::systemRed() && mayMove) {
    schedule = windowSchedule();
  }
  if (schedule == nullptr) {
    removeReminder();
  } else if (!(dot_.hasAnimation("reminder", now) && reminderSchedule_ == schedule)) {
    // set() clears the animations but keeps reminderSchedule_, so an old slot is given back before
    // offset() is asked again.
    removeReminder();
    reminderSchedule_ = schedule;
    const double start = schedule->nextStart(schedule->offset(this), now);
    auto [close, shake] = entranceAnimations(StatusMark::Entrance::closeAndShake, 0);
    arc_.animations["reminder"] = reminderGroup(*close, schedule->interval(), start);
    dot_.animations["reminder"] = reminderGroup(shake, schedule->interval(), start);
  }

  bool spin = false, arcThrob = false, dotThrob = false, fade = false;
  if (mark_ && mayMove) {
    spin = mark_->kind.tag == Case::working;
    arcThrob = mark_->kind.tag == Case::needsInput;
    dotThrob = mark_->kind.tag == Case::progress && mark_->kind.paused;
  } else if (mark_) {
    fade = mark_->kind.tag == Case::working && AmbientMotion::mayFadeWorking(visible);
  }
  if (fade && !arc_.hasAnimation("fade", now)) {
    const AmbientMotion::Animation f = AmbientMotion::workingFade();
    Animation a = basic(f.keyPath, f.from, f.to, f.duration);
    a.autoreverses = f.autoreverses;
    a.repeatsForever = f.repeatsForever;
    a.timing = f.easeInEaseOut ? Animation::Timing::easeInEaseOut : Animation::Timing::linear;
    a.frameRate = f.frameRate;
    arc_.animations["fade"] = a;
  } else if (!fade) {
    arc_.animations.erase("fade");
  }
  // The angle is negative because angles grow anticlockwise in this view: the arc runs clockwise,
  // once round in 0.9 seconds.
  Animation spinning = basic("transform.rotation.z", 0, -2 * std::numbers::pi, 0.9);
  spinning.repeatsForever = true;
  setAnimation(arc_, "spin", spin, capped(spinning), now);
  setAnimation(arc_, "throb", arcThrob, throb(), now);
  setAnimation(dot_, "throb", dotThrob, throb(), now);
  if (before != std::pair{arc_.animations, dot_.animations}) setNeedsDisplay();
  scheduleFrames();
}

bool StatusRingView::animatesNow() const {
  // A hidden ring is not drawn; showing it draws it, which wakes it.
  if (isHiddenOrHasHiddenAncestor()) return false;
  const double now = mediaTime();
  for (const ShapeLayer* layer : {&track_, &arc_, &dot_}) {
    for (const auto& [key, animation] : layer->animations) {
      if (animation.changesAt(now)) return true;
    }
  }
  return false;
}

void StatusRingView::scheduleFrames() {
  if (isHiddenOrHasHiddenAncestor()) {
    frames_.wake();
    return;
  }
  const double now = mediaTime();
  std::optional<double> next;
  float rate = 0;
  for (const ShapeLayer* layer : {&track_, &arc_, &dot_}) {
    for (const auto& [key, animation] : layer->animations) {
      if (animation.changesAt(now)) {
        rate = std::max(rate, animation.frameRate ? animation.frameRate->preferred : 60.0F);
      } else if (auto n = animation.nextChange(now); n && (!next || *n < *next)) {
        next = n;
      }
    }
  }
  frames_.setInterval(rate > 0 ? 1.0 / rate : 0);
  frames_.wake();
  // A moving animation already brings frames, and a wake-up for the same moment is already set, so
  // neither needs a timer.
  if (rate > 0 || !next || *next == wakeAt_) return;
  // Between a reminder's shakes nothing moves: sleep until the next one.
  wakeAt_ = *next;
  const auto delay = std::chrono::duration_cast<platform::DispatchDuration>(
      std::chrono::duration<double>(std::max(0.0, *next - now)));
  // Raising wakeTimer_ makes earlier timers return without effect when they fire. The weak pointer
  // lets the ring go before its timer; it also means that the ring must be owned by a shared_ptr,
  // or no wake-up gets through.
  platform::DispatchQueue::main().asyncAfter(delay, [weak = weak_from_this(), timer = ++wakeTimer_] {
    auto self = std::static_pointer_cast<StatusRingView>(weak.lock());
    if (!self || self->wakeTimer_ != timer) return;
    self->wakeAt_ = 0;
    self->setNeedsDisplay();
    self->scheduleFrames();
  });
}

void StatusRingView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !mark_) return;
  const double now = mediaTime();
  const bool dark = sidebarDrawsDark(*this);
  auto source = [&](const SidebarColor& color, double opacity) {
    const SidebarColor::RGBA c = color.resolved(dark);
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3] * std::clamp(opacity, 0.0, 1.0));
  };
  // Twelve o'clock is a quarter turn up from cairo's zero at three, so a strokeEnd of 0.25 runs
  // from pi/2 down to 0.
  constexpr double top = std::numbers::pi / 2;
  constexpr double turn = 2 * std::numbers::pi;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The view is not flipped: angles grow anticlockwise, so the ring runs
  // clockwise from twelve o'clock with decreasing angles.
  if (track_.strokeColor) {
    cairo_set_line_width(cr, track_.lineWidth);
    cairo_new_path(cr);
    cairo_arc(cr, track_.center.x, track_.center.y, track_.radius, 0, turn);
    source(*track_.strokeColor, track_.presentationValue("opacity", track_.opacity, now));
    cairo_stroke(cr);
  }
  const double strokeStart = std::clamp(arc_.presentationValue("strokeStart", arc_.strokeStart, now), 0.0, 1.0);
  const double strokeEnd = std::clamp(arc_.presentationValue("strokeEnd", arc_.strokeEnd, now), 0.0, 1.0);
  if (arc_.strokeColor && strokeEnd > strokeStart) {
    cairo_save(cr);
    // Each layer turns and scales about the ring's centre.
    const double rotation = arc_.presentationValue("transform.rotation.z", 0, now);
    cairo_translate(cr, arc_.center.x, arc_.center.y);
    cairo_rotate(cr, rotation);
    cairo_set_line_width(cr, arc_.lineWidth);
    cairo_new_path(cr);
    cairo_arc_negative(cr, 0, 0, arc_.radius, top - turn * strokeStart, top - turn * strokeEnd);
    source(*arc_.strokeColor, arc_.presentationValue("opacity", arc_.opacity, now));
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  const double scale = dot_.presentationValue("transform.scale", 1, now);
  // A pop starts at scale 0, and cairo puts a context into an error state when scaled by 0, so the
  // dot is skipped until it has a size.
  if (dot_.fillColor && scale > 0) {
    cairo_save(cr);
    cairo_translate(cr, dot_.center.x + dot_.presentationValue("transform.translation.x", 0, now), dot_.center.y);
    cairo_scale(cr, scale, scale);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, dot_.radius, 0, turn);
    source(*dot_.fillColor, dot_.presentationValue("opacity", dot_.opacity, now));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  // Each drawing arranges the next, which carries an animation from frame to frame and sets the
  // wake-up once nothing moves.
  scheduleFrames();
}

}  // namespace orvane
