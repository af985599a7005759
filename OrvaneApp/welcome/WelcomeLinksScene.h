// The links slide's scene as the values of one frame: three linked names
// are hovered in turn, one every 7 seconds, each showing its path and then
// a preview window.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeLinksScene {
  static constexpr std::array<std::string_view, 3> linkNames{"orvane.png", "assets/", "notes.txt"};
  // The preview window's open button, by name.
  static constexpr std::array<std::string_view, 3> openLabels{"Open with Image Viewer", "Open in Files",
                                                              "Open with Text Editor"};
  // The monospaced 13-point font's cell and line.
  static constexpr double cellWidth = 7.8;
  static constexpr double lineHeight = 16;
  static constexpr platform::Point previewOrigin{360, 110};

  enum class Preview { image, folder, text };

  struct Name {
    std::string text;
    bool hovered = false;  // underlined, in Palette::blue
    friend bool operator==(const Name&, const Name&) = default;
  };

  struct Frame {
    int index = 0;  // the current name
    std::string prompt;
    std::vector<Name> names;
    std::optional<std::string> pathLabel;
    WelcomeDemo::PointerPlacement pointer;
    double pointerOpacity = 0;
    double previewOpacity = 0;
    double previewScale = 0.95;  // about its centre
    std::string previewTitle;
    std::string openLabel;
    Preview preview = Preview::image;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

  static Frame frame(const WelcomeDemo& demo);
};

}  // namespace orvane
