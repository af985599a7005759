// The overview's one animation mechanism: a motion records where every
// tile picture starts and ends, and each display-link step moves the
// pictures to the eased state of the moment. Opening, closing and
// re-arranging differ only in their ends and durations.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/window/WorkspaceOverview.h"

namespace orvane {

using platform::Rect;

namespace {

const Rect* placeOf(const WorkspaceOverview::PlaceMap& places, const platform::View* view) {
  for (const auto& [key, rect] : places) {
    if (key == view) return &rect;
  }
  return nullptr;
}

Rect mix(Rect a, Rect b, double e) {
  auto at = [e](double x, double y) { return x + e * (y - x); };
  return {{at(a.minX(), b.minX()), at(a.minY(), b.minY())},
          {at(a.size.width, b.size.width), at(a.size.height, b.size.height)}};
}

}  // namespace

double WorkspaceOverview::eased(double t) { return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2; }

// A pane that is not on the canvas grows from, or shrinks to, 84 % of its
// tile around the same centre.
Rect WorkspaceOverview::insetDefault(size_t tile) const {
  const Rect frame = tiles_[tile].frame;
  return frame.insetBy(frame.size.width * 0.08, frame.size.height * 0.08);
}

// Each tile from its pane's place at full opacity, or, without one, from
// the inset default, faded out; all end at their tiles, opaque.
WorkspaceOverview::Motion WorkspaceOverview::motionFrom(const PlaceMap& places) const {
  Motion motion;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const Rect* place = placeOf(places, tiles_[i].view.get());
    motion.from.push_back(place != nullptr ? *place : insetDefault(i));
    motion.fromAlpha.push_back(place != nullptr ? 1 : 0);
  }
  motion.toAlpha.assign(tiles_.size(), 1);
  return motion;
}

void WorkspaceOverview::animateOpen(const PlaceMap& places) {
  std::shared_ptr<OverviewHost> host = host_.lock();
  Motion motion = motionFrom(places);
  motion.start = host ? host->mediaTime() : 0;
  motion.duration = kOpenDuration;
  motion.chrome = {0, 1};
  motion_ = std::move(motion);
  hideSelection();
  applyMotion(false);
}

void WorkspaceOverview::animateClose(const PlaceMap& places, std::function<void()> completion) {
  std::shared_ptr<OverviewHost> host = host_.lock();
  Motion motion;
  std::vector<Rect> to;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const Rect* place = placeOf(places, tiles_[i].view.get());
    to.push_back(place != nullptr ? *place : insetDefault(i));
    motion.toAlpha.push_back(place != nullptr ? 1 : 0);
  }
  // From where the pictures are, so a close that interrupts an open
  // continues from there.
  for (const auto& miniature : miniatures_) {
    motion.from.push_back(miniature->frame());
    motion.fromAlpha.push_back(miniature->alpha());
  }
  motion.to = std::move(to);
  motion.start = host ? host->mediaTime() : 0;
  motion.duration = kCloseDuration;
  motion.closing = true;
  motion.chrome = {chromeAlpha_, 0};
  motion.completion = std::move(completion);
  motion_ = std::move(motion);
  hideSelection();
  applyMotion(false);
}

// Tiles rebuilt under a motion leave nothing to animate between: show
// everything as it stands, and still complete, so a close always ends.
void WorkspaceOverview::abandonMotion() {
  Motion abandoned = std::move(*motion_);
  motion_.reset();
  chromeAlpha_ = 1;
  for (const auto& heading : headings_) heading->alpha = 1;
  hint_->setAlpha(1);
  for (const auto& miniature : miniatures_) {
    miniature->setAlpha(1);
    miniature->setDecorationAlpha(1);
  }
  if (!abandoned.closing) reload();
  setNeedsDisplay();
  if (abandoned.completion) abandoned.completion();
}

void WorkspaceOverview::applyMotion(bool finishing) {
  if (!motion_) return;
  // A completion may drop the host's last reference to this overview.
  const std::shared_ptr<View> keep = shared_from_this();
  const Motion& motion = *motion_;
  const size_t count = motion.from.size();
  const bool matches = miniatures_.size() == count && tiles_.size() == count && motion.fromAlpha.size() == count &&
                       motion.toAlpha.size() == count && (!motion.to || motion.to->size() == count);
  if (!matches) {
    abandonMotion();
    return;
  }
  double t = 1;
  if (!finishing) {
    std::shared_ptr<OverviewHost> host = host_.lock();
    const double now = host ? host->mediaTime() : motion.start + motion.duration;
    t = motion.duration > 0 ? (now - motion.start) / motion.duration : 1;
    if (!(t >= 0)) t = 0;  // also NaN
    t = std::min(t, 1.0);
  }
  const double e = eased(t);
  const double chrome = motion.chrome.first + e * (motion.chrome.second - motion.chrome.first);
  for (size_t i = 0; i < count; ++i) {
    OverviewMiniature& miniature = *miniatures_[i];
    const Rect end = motion.to ? (*motion.to)[i] : tiles_[i].frame;
    miniature.setFrame(mix(motion.from[i], end, e));
    miniature.setAlpha(motion.fromAlpha[i] + e * (motion.toAlpha[i] - motion.fromAlpha[i]));
    miniature.setDecorationAlpha(chrome);
    miniature.layout();
  }
  chromeAlpha_ = chrome;
  for (const auto& heading : headings_) heading->alpha = chrome;
  hint_->setAlpha(chrome);
  setNeedsDisplay();
  if (t < 1) return;
  Motion ended = std::move(*motion_);
  motion_.reset();
  if (!ended.closing) {
    highlightUnderPointer();
    reload();
  }
  if (ended.completion) ended.completion();
}

void WorkspaceOverview::relayout() {
  PlaceMap before;
  for (size_t i = 0; i < miniatures_.size() && i < tiles_.size(); ++i) {
    if (!placeOf(before, tiles_[i].view.get())) before.emplace_back(tiles_[i].view.get(), miniatures_[i]->frame());
  }
  reload();
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (!host || !host->animatesArrangement() || motion_) return;
  Motion motion = motionFrom(before);
  motion.start = host->mediaTime();
  motion.duration = kArrangeDuration;
  motion.chrome = {chromeAlpha_, chromeAlpha_};
  motion_ = std::move(motion);
  applyMotion(false);
}

}  // namespace orvane
