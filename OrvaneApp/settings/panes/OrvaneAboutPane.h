// The about page's logic: its fixed colours, the compact or regular
// metrics for the height it is given, the texts of its column, and the
// credits sheet's components with their licence texts, read from the
// application's resources.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct OrvaneAboutPane {
  struct Colour {
    double red, green, blue;
  };
  struct Metrics {
    double spacing;
    double margin;
    double logoHeight;
    double flexibleMinimum;
    friend bool operator==(const Metrics&, const Metrics&) = default;
  };
  struct Credit {
    std::string_view name;
    std::string_view description;
    std::string_view address;
    std::string_view licenceFile;
  };

  // Whatever the appearance: a warm off-white and a very dark green.
  static constexpr Colour background = {250 / 255.0, 249 / 255.0, 244 / 255.0};
  static constexpr Colour foreground = {11 / 255.0, 31 / 255.0, 20 / 255.0};
  static constexpr std::string_view logoResource = "orvane-lockup-light.svg";
  static constexpr std::string_view tagline = "A different, desktop-native terminal app.";
  static constexpr std::string_view changelogTitle = "Changelog…";
  static constexpr std::string_view siteAddress = "https://orvane.dev";
  static constexpr std::string_view siteDomain = "orvane.dev";
  static constexpr std::string_view poweredBy = "Powered by libplinket";
  static constexpr std::string_view creditsTitle = "Credits & Licenses…";
  static constexpr std::string_view creditsSheetTitle = "Credits & Licenses";
  static constexpr double compactBelow = 600;

  // clang-format off
  // What this build runs on and carries.
  static constexpr std::array<Credit, 6> credits = {{
      {"libplinket", "Terminal engine · The Orvane authors", "https://orvane.dev", "Plinket-LICENSE"},
      {"GTK and libadwaita", "Windows, controls and desktop integration · The GTK and GNOME contributors",
       "https://www.gtk.org", "GTK-LICENSE"},
      {"WebKitGTK", "Preview panes and the help book · The WebKitGTK contributors", "https://webkitgtk.org",
       "WebKitGTK-LICENSE"},
      {"libcurl", "In-app updates · Daniel Stenberg and the curl contributors", "https://curl.se",
       "curl-LICENSE"},
      {"JetBrains Mono", "Embedded terminal font · JetBrains Mono Project Authors", "https://www.jetbrains.com/lp/mono/",
       "JetBrainsMono-LICENSE"},
      {"Simple Icons and LobeHub Icons",
       "Program logos in the sidebar · CC0, MIT and the logos’ own licenses. Logos remain trademarks of their "
       "owners.", "https://simpleicons.org", "SimpleIcons-Notices.txt"},
  }};
  // clang-format on

  static Metrics metrics(double height);
  static std::string visitLabel() { return "Visit " + std::string(siteDomain); }
  // The whole file as text; none when it is missing or unreadable.
  static std::optional<std::string> licenceText(const Credit& credit, const std::filesystem::path& resources);
};

}  // namespace orvane
