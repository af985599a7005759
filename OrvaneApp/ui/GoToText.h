// Styled text as the switcher's views hand it to drawing: runs of text,
// each with a font (system or monospaced, size, weight, letter spacing)
// and the semantic colours of the system, so that light and dark
// appearance resolve them at draw time.
#pragma once

#include <string>
#include <vector>

namespace orvane {

struct GoToText {
  enum class Face { system, monospaced, monospacedDigits };
  enum class Weight { regular, semibold, bold };
  enum class Colour { label, secondary, tertiary, disabled, accent, black, green };

  struct Font {
    Face face = Face::system;
    double size = 13;
    Weight weight = Weight::regular;
    friend bool operator==(const Font&, const Font&) = default;
  };
  struct Run {
    std::string text;
    Font font;
    Colour colour = Colour::label;
    double kern = 0;
    bool findHighlight = false;  // black on the find-highlight colour
    friend bool operator==(const Run&, const Run&) = default;
  };

  std::vector<Run> runs;

  void append(std::string text, Font font, Colour colour, double kern = 0) {
    runs.push_back({std::move(text), font, colour, kern, false});
  }
  std::string plain() const {
    std::string out;
    for (const Run& run : runs) out += run.text;
    return out;
  }
  bool empty() const { return plain().empty(); }
  friend bool operator==(const GoToText&, const GoToText&) = default;
};

}  // namespace orvane
