// The settings slide's scene as the values of one frame: a pointer picks a
// theme, opens "Text & Cursor" and switches the cursor to a bar, then
// searches the settings for "notif".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

// Fixed tables for the settings slide plus the function that says what shows at a given time.
// Frame refers to the tables by index, so their order matters: page 1 must stay "Text & Cursor",
// the page the pointer opens, and theme 1 is the one it picks.
struct WelcomeSettingsScene {
  using Entry = std::pair<std::string_view, std::string_view>;
  // Title and symbol of each page of the sidebar.
  static constexpr std::array<Entry, 11> pages{{
      {"Themes", "paintpalette"},
      {"Text & Cursor", "textformat"},
      {"Window & Layout", "macwindow"},
      {"Navigation", "arrow.left.arrow.right"},
      {"Terminal", "terminal"},
      {"Notifications", "bell"},
      {"Launchers", "play.rectangle"},
      {"Shortcuts", "keyboard"},
      {"AI Agents", "sparkles"},
      {"Automation", "lock.shield"},
      {"General", "gearshape"},
  }};
  // Every entry has "notif" in its title or its path, which is why "Deliver when" belongs here.
  // frame() counts up to a literal 7, so a change in length must be made there too.
  static constexpr std::array<Entry, 7> results{{
      {"Enable desktop notifications", "Notifications \u203A Delivery"},
      {"Play notification sound", "Notifications \u203A Delivery"},
      {"Programs requesting a notification", "Notifications \u203A Events"},
      {"Notification permission", "Notifications \u203A Permission"},
      {"Send Test Notification", "Notifications \u203A Permission"},
      {"Deliver when", "Notifications \u203A Delivery"},
      {"Include terminal and program details", "Notifications \u203A Delivery"},
  }};
  static constexpr double contentWidth = WelcomeDemo::stage.width - 221 - 24;  // 715

  // An array given fewer than nine colours would still compile, with the rest left at 0.
  struct Theme {
    std::string_view name, detail;
    std::array<uint32_t, 9> light, dark;
  };
  // Entry 0 is selected at the start and entry 1 from 1.7 seconds on.
  static constexpr std::array<Theme, 3> themes{{
      {"System",
       "The system\u2019s own colors, as in its own apps.",
       {0xFFFFFF, 0x1D1D1F, 0x0064E0, 0xD70015, 0x21883B, 0xB25000, 0x0040DD, 0x8944AB, 0x0071A4},
       {0x1E1E1E, 0xDFDFDF, 0x409CFF, 0xFF453A, 0x30D158, 0xFFD60A, 0x0A84FF, 0xBF5AF2, 0x64D2FF}},
      {"Paper",
       "Warm ink on cream paper, with muted accents.",
       {0xF6F0E4, 0x3B3228, 0xB0413E, 0xB0413E, 0x5C762A, 0x956302, 0x3F5F8F, 0x8E4A7A, 0x387870},
       {0x24201B, 0xE6DCC8, 0xE9A25E, 0xDF7A6A, 0xA8B86A, 0xE2B45C, 0x8AA6C8, 0xC99ABB, 0x84B8A8}},
      {"Ink",
       "A monochrome manuscript marked in red pen.",
       {0xFAFAFA, 0x1E1E1E, 0xC8102E, 0xC8102E, 0x4A4A4A, 0x2A2A2A, 0x5F5F5F, 0x3C3C3C, 0x545454},
       {0x161616, 0xD8D8D8, 0xFF4D6D, 0xFF4D6D, 0xBDBDBD, 0xE6E6E6, 0x8F8F8F, 0xA6A6A6, 0xD0D0D0}},
  }};
  static constexpr std::array<std::string_view, 3> appearances{"Follow system", "Light", "Dark"};
  static constexpr std::array<std::string_view, 3> blinkOptions{"Automatic", "On", "Off"};

  // Search counts as a page of its own and covers the selected one. When it ends at 15.4,
  // textAndCursor shows again.
  enum class Page { themes, textAndCursor, search };
  struct Frame {
    bool searching = false;
    Page page = Page::themes;
    // Index into pages. It stays 1 during the search, while page says search.
    size_t selectedPage = 0;
    // Views a string literal, so a copied frame never dangles. Empty when not searching.
    std::string_view searchText;
    // How many of the results are listed, from 0 to 7, and 0 when not searching.
    size_t shownResults = 0;
    // Index into themes.
    size_t selectedTheme = 0;
    size_t cursorStyle = 0;  // 0 block, 1 bar
    WelcomeDemo::PointerPlacement pointer;
    double pointerOpacity = 0;
    // Compares every field, the doubles exactly, so the smallest pointer movement makes two frames
    // differ.
    friend bool operator==(const Frame&, const Frame&) = default;
  };
  // Keeps nothing between calls: the same demo gives the same frame, and time may jump or run
  // backwards.
  static Frame frame(const WelcomeDemo& demo);
};

}  // namespace orvane
