// Translation between the settings window's typography controls and the
// engine keys that carry them: line spacing as a percentage of the font's
// natural line height ("adjust-cell-height"), and the checks of values
// that the engine would take but the controls cannot.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orvane {

struct Typography {
  // Setting groups that stand for several engine keys.
  static constexpr std::string_view weightGroup = "typography.weight";
  static constexpr std::string_view ligaturesGroup = "typography.ligatures";
  static std::span<const std::string_view> groups();

  struct Percent {
    double value;
    friend bool operator==(const Percent&, const Percent&) = default;
  };
  struct Custom {
    std::string text;
    friend bool operator==(const Custom&, const Custom&) = default;
  };
  struct Automatic {
    friend bool operator==(const Automatic&, const Automatic&) = default;
  };
  using LineHeight = std::variant<Percent, Custom, Automatic>;

  static constexpr double lineHeightMinimum = 80;
  static constexpr double lineHeightMaximum = 200;
  static constexpr double lineHeightStep = 5;
  static constexpr double lineHeightStartPercent = 110;
  static constexpr double lineHeightCap = 1.16;

  static LineHeight lineHeight(const std::optional<std::string>& value);
  static std::string percentLabel(double percent);
  static double lineHeightStart(double naturalLineHeight);
  static double automaticLinePercent(double naturalLineHeight);
  static std::optional<std::string> automaticCellHeight(double naturalLineHeight);
  static std::optional<std::string> automaticLineSummary(double naturalLineHeight);
  static std::string cellHeight(double percent);
  static std::string normalizedCellHeight(std::string_view value);

  // The message for a value the controls refuse, or none.
  static std::optional<std::string> problem(std::string_view key, std::string_view value);

  // White space trimmed from both ends.
  static std::string_view trimmed(std::string_view text);
};

}  // namespace orvane
