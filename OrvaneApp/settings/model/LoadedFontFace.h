// Font faces as the application sees them, and the questions the
// typography settings ask of the installed fonts about the configured
// families (in order of preference): the weight axis a family offers and
// how tall its natural line is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct LoadedFontFace {
  enum class Style : int32_t { regular = 0, bold = 1, italic = 2, boldItalic = 3 };
  static constexpr std::array<Style, 4> allStyles = {Style::regular, Style::bold, Style::italic, Style::boldItalic};
  static std::string_view title(Style style);
  static std::optional<Style> styleNamed(int32_t rawValue);

  struct Axis {
    std::string tag;  // four-character OpenType tag, such as "wght"
    double minimum = 0;
    double defaultValue = 0;
    double maximum = 0;
    double value = 0;  // the setting the face uses now
    friend bool operator==(const Axis&, const Axis&) = default;
  };
  struct FamilyFace {
    std::string style;  // the name "font-style" settings accept
    double weight = 0;  // normalised: 0 regular, below lighter, above heavier
    bool italic = false;
    friend bool operator==(const FamilyFace&, const FamilyFace&) = default;
  };

  static constexpr double builtinLineHeight = 1.32;

  static Axis builtinWeightAxis(Style style);
  // The four bytes of an axis identifier, most significant first.
  static std::string tag(uint32_t identifier);
  // The first installed family's weight axis; none for a family without
  // one or without the style's face; the built-in axis when no family is
  // installed.
  static std::optional<Axis> weightAxis(const std::vector<std::string>& families, Style style);
  // Ascent, descent and leading over the size, of the first installed family.
  static double lineHeight(const std::vector<std::string>& families);
  // The named faces of the first installed family that has any, of the
  // regular face's width.
  static std::vector<FamilyFace> familyFaces(const std::vector<std::string>& families);
  // A face's weight class (100 to 900) as the normalised weight: 0 for
  // regular, 0.4 for bold.
  static double normalizedWeight(double weightClass);
};

// The installed families, sorted by character code.
struct FontFamilies {
  std::vector<std::string> all;
  std::vector<std::string> monospaced;
  static FontFamilies installed();

  static constexpr std::string_view keys[] = {"font-family", "font-family-bold", "font-family-italic",
                                              "font-family-bold-italic"};
  static bool isKey(std::string_view key);
  // The first family of `chosen` (one a line) that is not installed. One the
  // `current` text already names passes: the user kept it, and a fallback
  // missing on this machine should not block every other change. Names
  // match as Fontconfig matches them, without regard to case or blanks.
  std::optional<std::string> firstMissing(std::string_view chosen, std::string_view current) const;
  static std::string missingMessage(std::string_view family);
};

}  // namespace orvane
