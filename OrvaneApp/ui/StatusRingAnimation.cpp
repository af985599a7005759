// How a ring's animation description gives values over media time, with
// the repeat, reverse and fill rules of layer animations.
#include <algorithm>
#include <cmath>
#include <limits>

#include "OrvaneApp/ui/StatusRingView.h"
#include "platform/quartzcore/TimingCurve.h"

namespace orvane {
namespace {

using Animation = StatusRingView::Animation;

constexpr double forever = std::numeric_limits<double>::infinity();

double timed(Animation::Timing timing, double fraction) {
  switch (timing) {
    case Animation::Timing::linear:
      return fraction;
    case Animation::Timing::easeOut:
      return platform::timingCurve(0, 0, 0.58, 1, fraction);
    case Animation::Timing::easeInEaseOut:
      return platform::easeInEaseOut(fraction);
  }
  return fraction;
}

// A reversing pass counts twice: begun at 10 with a duration of 2 it ends at 14. Infinity lets the
// callers' comparisons hold for a repeating animation without a special case.
double activeEnd(const Animation& a) {
  if (a.repeatsForever) return forever;
  return a.beginTime + a.duration * (a.autoreverses ? 2 : 1);
}

// Time into the current pass, forwards (0 to duration), or none when the
// animation does not apply at the media time.
std::optional<double> passTime(const Animation& a, double now) {
  // Rejecting empty durations here keeps valueAt's divisions by duration and the fmod below from a
  // zero divisor.
  if (a.duration <= 0) return std::nullopt;
  if (now < a.beginTime) {
    if (!a.fillsBackwards) return std::nullopt;
    return 0.0;
  }
  if (now >= activeEnd(a)) return std::nullopt;
  const double cycle = a.duration * (a.autoreverses ? 2 : 1);
  const double t = std::fmod(now - a.beginTime, cycle);
  // The way back is mirrored: with a duration of 2, 2.5 seconds in gives 4 - 2.5 = 1.5, three
  // quarters of the way.
  return t <= a.duration ? t : cycle - t;
}

// A damped spring of unit mass at rest at 0, let go from 1 with no speed.
double springOffset(double damping, double stiffness, double t) {
  const double omega = std::sqrt(stiffness);
  const double zeta = damping / (2 * omega);
  // The critical case has its own branch because a zeta of 1 would make wd zero here and r1 equal
  // to r2 below, and both end up in a divisor.
  if (zeta < 1) {
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    return std::exp(-zeta * omega * t) * (std::cos(wd * t) + zeta * omega / wd * std::sin(wd * t));
  }
  if (zeta == 1) return std::exp(-omega * t) * (1 + omega * t);
  const double root = omega * std::sqrt(zeta * zeta - 1);
  const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
  return (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

}  // namespace

std::optional<double> Animation::valueAt(std::string_view path, double now) const {
  if (type != Type::group && path != keyPath) return std::nullopt;
  const std::optional<double> t = passTime(*this, now);
  if (!t) return std::nullopt;
  switch (type) {
    case Type::basic:
      return from + (to - from) * timed(timing, *t / duration);
    case Type::keyframe: {
      if (values.empty()) return std::nullopt;
      if (values.size() == 1) return values.front();
      const double position = *t / duration * double(values.size() - 1);
      // At the turn of a reversing pass position equals size - 1; the cap keeps i + 1 inside the
      // list. Six values over 0.5 seconds at 0.15 give position 1.5, midway between the second and
      // third.
      const size_t i = std::min(size_t(position), values.size() - 2);
      return values[i] + (values[i + 1] - values[i]) * (position - double(i));
    }
    case Type::spring:
      // A spring runs on seconds, not on a fraction: its duration just cuts it off, and timing is
      // not used.
      return to + (from - to) * springOffset(damping, stiffness, *t);
    case Type::group: {
      std::optional<double> value;
      for (const Animation& child : children) {
        // Children live in the group's pass time, and where several give the path the last one
        // wins.
        if (auto v = child.valueAt(path, *t)) value = v;
      }
      return value;
    }
  }
  return std::nullopt;
}

bool Animation::changesAt(double now) const {
  // A value held by fillsBackwards before the begin stands still, so it does not count as a
  // change.
  if (duration <= 0 || now < beginTime || now >= activeEnd(*this)) return false;
  if (type != Type::group) return true;
  const std::optional<double> t = passTime(*this, now);
  return t && std::ranges::any_of(children, [&](const Animation& child) { return child.changesAt(*t); });
}

std::optional<double> Animation::nextChange(double now) const {
  if (duration <= 0 || now >= activeEnd(*this)) return std::nullopt;
  if (type != Type::group || autoreverses) return std::max(now, beginTime);
  // The first child move within one pass from `local` on.
  auto within = [&](double local) -> std::optional<double> {
    std::optional<double> first;
    for (const Animation& child : children) {
      const std::optional<double> n = child.nextChange(local);
      if (n && *n < duration && (!first || *n < *first)) first = n;
    }
    return first;
  };
  // A 60-second group begun at 100 is at 1000.5 in the pass that started at 1000; if its child is
  // over by 0.5, the answer is 1060.
  const double passStart =
      now < beginTime ? beginTime : beginTime + std::floor((now - beginTime) / duration) * duration;
  if (auto n = within(std::max(0.0, now - passStart))) return passStart + *n;
  const double next = passStart + duration;
  if (next >= activeEnd(*this)) return std::nullopt;
  if (auto n = within(0)) return next + *n;
  return std::nullopt;
}

double StatusRingView::ShapeLayer::presentationValue(std::string_view path, double model, double now) const {
  double value = model;
  for (const auto& [key, animation] : animations) {
    // The map runs in key order, so "reminder" overrides "close" while both give strokeEnd.
    if (auto v = animation.valueAt(path, now)) value = *v;
  }
  return value;
}

}  // namespace orvane
