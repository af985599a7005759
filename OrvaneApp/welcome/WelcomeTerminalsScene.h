// The contents of three imitated terminals of the demonstration: a coding
// agent fixing an error it reads from its neighbour, that neighbour's
// failed build, and a query result wider than the screen that is cut into
// lines as wide as its column.
#pragma once

#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeTerminalsScene {
  struct Run {
    std::string text;
    WelcomeDemo::Color color = WelcomeDemo::Palette::text;
    friend bool operator==(const Run&, const Run&) = default;
  };
  struct Line {
    std::vector<Run> runs;
    bool cursor = false;  // a block cursor after the text
    friend bool operator==(const Line&, const Line&) = default;
    std::string text() const;
  };

  static std::vector<Line> agentTerminal(const WelcomeDemo& demo);
  static std::vector<Line> buildTerminal(const WelcomeDemo& demo);
  // The build terminal's blue border while the agent reads it.
  static double buildBorderOpacity(const WelcomeDemo& demo);

  // The five lines of the query result, each 145 characters.
  static const std::vector<std::string>& sqlLines();
  static double sqlFittedWidth(double cellWidth);
  // The characters a column of `width` shows per line (at least one).
  static size_t sqlCharactersPerLine(double width, double cellWidth);
  static std::vector<Line> sqlTerminal(double columnWidth, double cellWidth);
};

}  // namespace orvane
