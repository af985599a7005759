/*
 * Ties one anchor id to the navigation's current reveal, which is read afresh on each call. The
 * token of the last reveal seen makes a reveal count once, however often `update` runs, and
 * `outlined` measures from the time stored then.
 */
#include "OrvaneApp/settings/panes/SettingsTargetMarker.h"

#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {

std::optional<std::string> SettingsTargetMarker::explanation() const {
  const auto& reveal = navigation_.reveal();
  if (!reveal || reveal->anchorID != id_) return std::nullopt;
  return reveal->explanation;
}

void SettingsTargetMarker::update(double now,
                                  const std::function<void(const std::string& id)>& revealScroll) {
  const auto& reveal = navigation_.reveal();
  if (!reveal || reveal->anchorID != id_ || reveal->token == seenToken_) return;
  seenToken_ = reveal->token;
  outlinedAt_ = now;
  if (revealScroll) revealScroll(id_);
}

bool SettingsTargetMarker::outlined(double now) const {
  // The end is excluded: an outline begun at 10 shows at 11.9 and is gone at 12.
  return outlinedAt_ && now >= *outlinedAt_ && now - *outlinedAt_ < outlineSeconds;
}

}  // namespace orvane
