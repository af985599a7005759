// The sample terminals of the demonstration: the folders they work in and
// what each one shows (prompt, output, the next prompt).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct WelcomeDemoSamples {
  static constexpr std::array<std::string_view, 4> projectTitles{"~/Projects/orvane", "~/Projects/website",
                                                                 "~/Projects/api", "~/Projects/notes"};
  static constexpr std::array<std::string_view, 3> researchTitles{
      "~/Research/papers", "~/Research/experiments", "~/Research/database"};
  static const std::vector<std::string_view>& allTitles();

  struct Terminal {
    std::string folder;   // the last piece of its title, "~" when none
    std::string command;  // of the first prompt; the last prompt is empty
    std::vector<std::string> lines;
  };
  // Index 0 to 6; with `building` the build output of any index.
  static Terminal terminal(size_t index, bool building);
  // The last "/"-separated piece of a title, empty pieces dropped.
  static std::string folder(std::string_view title);
};

}  // namespace orvane
