// The place of one settings-search target on a page: the marker behind
// the marked view ("settings-target-" and the id, an accessibility group
// labelled with the target's title), the reveal's explanation under the
// view when the reveal is anchored here, the scroll to the view when such
// a reveal arrives, and the accent outline for 2 seconds after it. Time
// is given by the caller (seconds on a monotonic clock).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class SettingsNavigation;

class SettingsTargetMarker {
 public:
  static constexpr std::string_view identifierPrefix = "settings-target-";
  static constexpr double outlineSeconds = 2;
  static constexpr double outlineWidth = 2;
  static constexpr double outlineCornerRadius = 8;
  static constexpr double explanationSpacing = 4;
  static constexpr double explanationInset = 16;

  SettingsTargetMarker(std::string id, SettingsNavigation& navigation)
      : id_(std::move(id)), navigation_(navigation) {}

  const std::string& id() const { return id_; }
  std::string identifier() const { return std::string(identifierPrefix) + id_; }
  // Shown under the view, in caption type and the secondary colour.
  std::optional<std::string> explanation() const;

  // Every redraw: a reveal anchored here that this marker has not seen
  // yet scrolls the page to it and starts the outline.
  void update(double now, const std::function<void(const std::string& id)>& revealScroll);
  bool outlined(double now) const;

 private:
  std::string id_;
  SettingsNavigation& navigation_;
  std::optional<uint64_t> seenToken_;
  std::optional<double> outlinedAt_;
};

}  // namespace orvane
