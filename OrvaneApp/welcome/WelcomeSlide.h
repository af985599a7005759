// The ten slides of the welcome window, in order, with their texts and the
// timing of their demonstrations.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

enum class WelcomeSlide {
  extend,
  overview,
  fitText,
  links,
  notifications,
  agents,
  ssh,
  settings,
  help,
  share
};

struct WelcomeSlideInfo {
  WelcomeSlide slide;
  std::string_view title;
  std::string_view detail;
  double animationDuration;  // seconds of one loop of the demonstration
  double stillFrame;         // the moment shown when motion is reduced
};

namespace welcome {

// The product's web site; the share slide's text ends with it.
inline constexpr std::string_view kSiteURL = "https://orvane.dev/";

// Keys are named as this desktop names them: Ctrl is the key held over a
// link, Finder is Files, Quick Look is the default viewer. A chord stands
// as its menu command's selector in braces ("{canvasOverview:}"), and
// `detailText` writes the chord the command has now.
// clang-format off
inline constexpr std::array<WelcomeSlideInfo, 10> kSlides{{
    {WelcomeSlide::extend, "Give your work room to spread out.",
     "Add a terminal with {addCanvasRight:} to extend your workspace to the right. Terminals keep their space, so every task has a place.", 16, 10.0},
    {WelcomeSlide::overview, "See your space. Find your way back.",
     "Press {canvasOverview:} or pinch on the trackpad to see every terminal in every workspace. Click one to jump straight back to it.", 18, 5.2},
    {WelcomeSlide::fitText, "Your terminal can be wider than your screen.",
     "Your screen shows part of a larger space. Press {fitColumnToText:} to fit a terminal to its text, then swipe to read it all.", 16, 8.5},
    {WelcomeSlide::links, "Native previews. Right from your terminal.",
     "ls --hyperlink creates clickable filenames. Hold Ctrl over a file or folder link for a preview, press {quickLookLink:} to show it in the default viewer, or Ctrl-click to open it.", 24, 4.5},
    {WelcomeSlide::notifications, "Know when your apps need you.",
     "A workspace\u2019s caret turns orange when it needs you, red on an error, and green when done. Click the count to see Activity. Enable alerts in Settings \u2192 Notifications.", 16, 9.0},
    {WelcomeSlide::agents, "Let your agent work across terminals.",
     "Ask your coding agent to inspect another terminal and work in its project, without copying logs between them. Install the orvane skill from Settings \u2192 AI Agents.", 16, 14.0},
    {WelcomeSlide::ssh, "Drop local files on a remote shell.",
     "In a orvane ssh session, drag a file from Files onto the terminal. Orvane uploads it through the same connection and types its remote path at the cursor.", 16, 9.8},
    {WelcomeSlide::settings, "Customize everything.",
     "Beautiful settings that are easy to find your way around. Press {showSettings:} to choose a theme, font, and cursor, or search for any setting. Changes apply as you make them.", 16, 2.5},
    {WelcomeSlide::help, "Answers are in Orvane Help.",
     "Choose Help \u2192 Orvane Help for guides to workspaces, the orvane CLI, scripting, and AI agents. Help updates with every release and works offline.", 15, 5.5},
    {WelcomeSlide::share, "Share the love", "Tell your friends: https://orvane.dev/", 4, 0.0},
}};
// clang-format on

inline constexpr int rawValue(WelcomeSlide slide) { return static_cast<int>(slide); }

inline constexpr std::optional<WelcomeSlide> slideFromRaw(int raw) {
  if (raw < 0 || raw >= static_cast<int>(kSlides.size())) return std::nullopt;
  return static_cast<WelcomeSlide>(raw);
}

inline constexpr const WelcomeSlideInfo& info(WelcomeSlide slide) { return kSlides[rawValue(slide)]; }

// What stands for a command in a slide's text, by its selector: the label
// of its chord now ("Ctrl+Shift+D"), or its title where it has none.
using ChordText = std::function<std::string(std::string_view selector)>;

// The slide's text with each command's chord written in.
std::string detailText(WelcomeSlide slide, const ChordText& chord);

}  // namespace welcome
}  // namespace orvane
