// Where a new pane goes, written POS[:REF][:SIZE]: a side of a reference
// pane (a pane ID, "@" and an alias, or "." for the requesting terminal),
// and a width in character cells for a new column or a share of a split.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/base/TerminalLaunchFailure.h"

namespace orvane {

struct PanePlacement {
  enum class Position : uint8_t { left, right, above, below };
  static constexpr std::array<Position, 4> allPositions = {Position::left, Position::right, Position::above,
                                                           Position::below};
  static std::string_view rawValue(Position position);
  static std::optional<Position> positionNamed(std::string_view raw);
  // Above and below stack in the reference pane's column; left and right
  // open a new column beside it.
  static bool stacks(Position position) { return position == Position::above || position == Position::below; }

  // A width (1 to 5000 cells, with left and right) or a share (strictly
  // between 0 and 100 percent, with above and below).
  struct Size {
    enum class Unit : uint8_t { characters, percent };
    Unit unit = Unit::characters;
    int64_t characters = 0;
    double percent = 0;

    static Size inCharacters(int64_t count) { return {Unit::characters, count, 0}; }
    static Size inPercent(double share) { return {Unit::percent, 0, share}; }
    // "120c" or "30%".
    std::string text() const;
    friend bool operator==(const Size&, const Size&) = default;
  };

  static constexpr std::string_view rule =
      "Place a pane as POS[:REF][:SIZE]: left, right, above or below; a pane ID, @alias or .; and a width "
      "such as "
      "120c or a share such as 30%.";

  Position position = Position::right;
  std::optional<std::string> reference;
  std::optional<Size> size;

  // Fails with code -1700. The reference's form is left to the caller.
  static std::expected<PanePlacement, TerminalLaunchFailure> parse(std::string_view text);
  std::string text() const;
  std::optional<int64_t> characters() const;
  // The percent as a fraction between 0 and 1.
  std::optional<double> share() const;
  friend bool operator==(const PanePlacement&, const PanePlacement&) = default;
};

}  // namespace orvane
