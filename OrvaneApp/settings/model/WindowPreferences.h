// How each terminal window's navigation bar and activity sidebar look.
// The JSON form is stored under "lastWindowPreferences" for new windows
// and embedded in the saved session; it reads leniently field by field.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

struct NavigationBarSettings {
  enum class Position { top, bottom };
  enum class Icons { none, remote, all };
  enum class Style { labels, line };

  bool isVisible = true;
  Position position = Position::top;
  Icons icons = Icons::remote;  // only with the labels style
  Style style = Style::labels;
  friend bool operator==(const NavigationBarSettings&, const NavigationBarSettings&) = default;

  static std::string_view rawValue(Position value);
  static std::string_view rawValue(Icons value);
  static std::string_view rawValue(Style value);
};

struct JobsSidebarSettings {
  enum class Style { full, minimal };
  static constexpr int64_t minimumWidth = 180;
  static constexpr int64_t maximumWidth = 1200;
  static constexpr int64_t defaultWidth = 260;
  static constexpr int64_t workspaceIconLimit = 5;

  bool isVisible = true;
  int64_t width = defaultWidth;  // always inside the range
  Style style = Style::minimal;
  friend bool operator==(const JobsSidebarSettings&, const JobsSidebarSettings&) = default;

  static JobsSidebarSettings make(bool isVisible, int64_t width, Style style) {
    return {isVisible, clamp(width), style};
  }
  static int64_t clamp(int64_t width) { return std::min(std::max(width, minimumWidth), maximumWidth); }
  static std::string_view rawValue(Style value);
};

struct WindowPreferences {
  static constexpr std::string_view lastUsedKey = "lastWindowPreferences";

  NavigationBarSettings navigation;
  JobsSidebarSettings sidebar;
  friend bool operator==(const WindowPreferences&, const WindowPreferences&) = default;

  nlohmann::json json() const;
  // None only when the value is not a JSON object.
  static std::optional<WindowPreferences> decode(const nlohmann::json& value);
  static WindowPreferences lastUsed(const platform::UserDefaults* defaults);
  void saveAsLastUsed(platform::UserDefaults* defaults) const;
};

}  // namespace orvane
