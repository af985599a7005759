// The help slide's scene as the values of one frame: the menu bar with its
// Help menu open, "Orvane Help" chosen, the help window's home page of
// topic cards, "agent" typed into its search field and three results.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeHelpScene {
  using Entry = std::pair<std::string_view, std::string_view>;
  static constexpr std::array<std::string_view, 8> menuTitles{"Orvane",    "File",      "Edit",   "View",
                                                              "Terminal", "Workspace", "Window", "Help"};
  static constexpr std::array<std::string_view, 6> menuItems{"Orvane Help", "Changelog\u2026", "Welcome to Orvane",
                                                             "Set up coding agent\u2026", "Send Feedback\u2026", ""};
  static constexpr std::array<Entry, 5> topics{{
      {"Find and arrange terminals", "Switch workspaces, resize columns, and name terminals."},
      {"Follow terminal activity", "Find a waiting job or keep the result of a command."},
      {"Save and share output", "Save text, sort and copy table cells, or share an image."},
      {"Open and preview links", "Inspect a file without leaving the terminal."},
      {"Previews", "Show a page, a PDF or an image beside your terminals, and let an agent preview its work."},
  }};
  static constexpr std::array<Entry, 4> remoteTopics{{
      {"Scripting", "Set up your workspace with D-Bus."},
      {"The orvane CLI", "Find, read, focus, and open terminals; manage aliases."},
      {"SSH Sessions", "Connect with orvane ssh, upload files by dropping them, and open remote files and ports."},
      {"AI Agents", "Connect your coding agent to other terminals and make its file references clickable."},
  }};
  static constexpr std::array<Entry, 3> results{{
      {"The orvane skill", "AI Agents"},
      {"Clickable files in agent responses", "AI Agents"},
      {"AI agents", "The orvane CLI"},
  }};

  struct Frame {
    double menuOpacity = 0;     // the Help menu, and the "Help" title's highlight while above 0
    double menuBarOpacity = 0;
    bool helpItemHighlighted = false;
    double windowOpacity = 0;   // the help window, grown from 97 % about its top centre
    double windowScale = 1;
    bool showResults = false;
    size_t resultCount = 0;
    bool firstResultHighlighted = false;
    std::string_view query;     // what the search field holds
    double focusRing = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
  };
  static Frame frame(const WelcomeDemo& demo);
  // Card i of the first (`remote` false) or second grid.
  static double cardOpacity(const WelcomeDemo& demo, bool remote, size_t i);
  // Where the Help menu opens, given the widths of the titles before "Help".
  static double menuX(const std::array<double, 7>& titleWidths);
};

}  // namespace orvane
