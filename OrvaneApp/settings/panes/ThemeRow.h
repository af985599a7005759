// One selectable row of the theme list, and its colour patches: miniature
// terminal screens drawn in a theme's swatch colours. Neither reads or
// writes settings; everything they show comes in through their fields.
// The patch is described as data (runs of text, a cursor block, chips, each
// with its paint) so that the drawing layer and the tests read one truth.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/settings/model/ThemeCatalog.h"

namespace orvane {

struct ThemePatch {
  // A colour of the swatch, or one of the fallbacks the desktop paints.
  struct Paint {
    enum class Kind { color, placeholderGray, secondary, clear };
    Kind kind = Kind::clear;
    ChromeColor::RGB rgb;
    friend bool operator==(const Paint&, const Paint&) = default;
    static Paint of(ChromeColor::RGB rgb) { return {Kind::color, rgb}; }
  };
  struct Run {
    std::string text;
    Paint paint;
    friend bool operator==(const Run&, const Run&) = default;
  };
  // Line 3 sits on `selection` like selected text; `cursor` is the block
  // after line 1.
  struct Drawing {
    Paint background;
    std::vector<std::vector<Run>> lines;
    Paint cursor;
    Paint selection;
    std::vector<Paint> chips;  // six
    friend bool operator==(const Drawing&, const Drawing&) = default;
  };

  static constexpr std::string_view noPreview = "No preview";
  static constexpr double fontSize = 10.5;
  static constexpr double padding = 10;
  static constexpr double lineSpacing = 4;
  static constexpr double cursorWidth = 6;
  static constexpr double cursorHeight = 12;
  static constexpr double cursorGap = 2;
  static constexpr double chipSize = 14;
  static constexpr double chipSpacing = 5;
  static constexpr double chipRadius = 3;
  static constexpr double placeholderGrayOpacity = 0.2;

  std::optional<ThemeCatalog::Swatch> swatch;

  // "#" then six hexadecimal digits ("#" optional); none otherwise.
  static std::optional<ChromeColor::RGB> color(const std::optional<std::string>& text);
  // None when there is no swatch: the patch shows "No preview" on gray.
  std::optional<Drawing> drawing() const;
  Paint background() const;
};

struct ThemeRow {
  static constexpr double stripWidth = 380;
  static constexpr double stripHeight = 104;
  static constexpr double stripRadius = 10;
  static constexpr double stripBorderWidth = 1;
  static constexpr double stripBorderOpacity = 0.15;
  static constexpr double rowRadius = 14;
  static constexpr double padding = 12;
  static constexpr double spacing = 14;
  static constexpr double selectedOpacity = 0.12;
  static constexpr std::string_view selectionSymbol = "checkmark.circle.fill";

  std::string title;
  std::optional<std::string> detail;
  std::vector<std::optional<ThemeCatalog::Swatch>> patches;
  bool selected = false;
  std::function<void()> action;

  // The strip shares its width equally among the patches.
  double patchWidth() const {
    return patches.empty() ? stripWidth : stripWidth / static_cast<double>(patches.size());
  }
  // The mark keeps its space when hidden, so that titles line up.
  double selectionMarkOpacity() const { return selected ? 1 : 0; }
  std::string accessibilityValue() const { return detail.value_or(""); }
  void click() const {
    if (action) action();
  }
};

}  // namespace orvane
