/*
 * Sizes the icon badge drawn over a miniature and decides when the miniature's picture must be
 * replaced. The layout depends on the tile size alone. show() remembers the last object and seed,
 * so a repeated call with the same picture leaves the contents and the change counter alone.
 */
#include "OrvaneApp/OverviewMiniature.h"

#include <algorithm>
#include <cmath>

namespace orvane {

OverviewMiniature::BadgeLayout OverviewMiniature::badgeLayout(platform::Size tile) {
  BadgeLayout layout;
  const double smaller = std::min(tile.width, tile.height);
  // The icon takes half of what is left after 24, kept between 12 and 28. A 100 by 60 tile gives m
  // = 18, icon 18, inset 6 (6.3 rounded), badge 30, origin (35, 15) and dot (18, 4).
  const double m = (smaller - 24) * 0.5;
  // std::round rounds halves away from zero, as the badge wants.
  layout.icon = m >= 28 ? 28 : std::max(12.0, std::round(m));
  layout.inset = std::round(layout.icon * 0.35);
  layout.badge = layout.icon + 2 * layout.inset;
  layout.cornerRadius = layout.badge * 0.28;
  layout.origin = {std::round((tile.width - layout.badge) * 0.5), std::round((tile.height - layout.badge) * 0.5)};
  layout.dot = {layout.badge - 12, 4};
  return layout;
}

void OverviewMiniature::show(const std::optional<OverviewPicture>& picture) {
  const uint64_t seed = picture ? picture->seed : 0;
  if (picture && picture->object == shown_ && seed == shownSeed_) return;
  if (!picture && !shown_ && shownSeed_ == 0) return;
  // The same object with a new seed is cleared first and then set again, so this path counts two
  // changes.
  if (picture && picture->object == shown_) {
    contents_.reset();
    ++contentsChanges_;
  }
  contents_ = picture ? picture->object : nullptr;
  ++contentsChanges_;
  shown_ = contents_;
  shownSeed_ = seed;
}

void OverviewMiniature::configure(const std::string& title, const std::string& workspaceTitle, bool isPreview,
                                  const WorkspaceSidebarStatus& status) {
  aspectFill_ = isPreview;
  switch (status.urgency()) {
    case StatusUrgency::needsYou: dot_ = DotColor::orange; break;
    case StatusUrgency::failed: dot_ = DotColor::red; break;
    case StatusUrgency::done: dot_ = DotColor::green; break;
    default: dot_.reset(); break;
  }
  label_ = title + ", " + workspaceTitle;
  if (const std::string text = status.text(); !text.empty()) label_ += ", " + text;
  setNeedsLayout();
}

}  // namespace orvane
