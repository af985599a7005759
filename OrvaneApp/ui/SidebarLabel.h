// The text labels of the sidebar's cells: a line (or a few wrapped lines)
// of runs, each with its system font and colour, truncated at the tail, in
// the middle or after the last visible line. Measuring goes through one
// replaceable text measure (Pango by default), so that a row sized before
// it exists fits the labels that later lay themselves out; tests install
// a fixed measure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/View.h"

namespace orvane {

struct SidebarFont {
  enum class Weight { regular, medium, semibold };
  double size = 13;
  Weight weight = Weight::regular;
  bool monospacedDigits = false;
  friend bool operator==(const SidebarFont&, const SidebarFont&) = default;

  static SidebarFont system(double size, Weight weight = Weight::regular) { return {size, weight, false}; }
  static SidebarFont monospacedDigit(double size) { return {size, Weight::regular, true}; }
};

struct SidebarTextRun {
  std::string text;
  SidebarFont font;
  SidebarColor color = SidebarColor::labelColor();
  friend bool operator==(const SidebarTextRun&, const SidebarTextRun&) = default;
};

// Widths and heights of text, in points, unrounded.
struct SidebarTextMeasure {
  std::function<double(const std::vector<SidebarTextRun>&)> width;
  // The height of the runs wrapped by words at a width, at most maxLines
  // lines (0: no limit).
  std::function<double(const std::vector<SidebarTextRun>&, double width, int maxLines)> height;

  static SidebarTextMeasure& current();
  // Each measure installed starts a new generation, in which what was
  // measured before no longer holds.
  static void install(SidebarTextMeasure measure);
  static uint64_t generation();
  static SidebarTextMeasure pango();
  static double widthOf(std::string_view text, const SidebarFont& font);
};

// Draws the runs on one line centred in the rectangle, as a badge shows
// its text.
void sidebarDrawCentredText(cairo_t* cr, const std::vector<SidebarTextRun>& runs, const platform::Rect& rect,
                            bool dark);

class SidebarLabel : public platform::View {
 public:
  enum class LineBreak { truncateTail, truncateMiddle, wordWrap };
  enum class Alignment { left, center, right };

  explicit SidebarLabel(std::string text = "") : text_(std::move(text)) {}
  bool isFlipped() const override { return true; }

  const std::string& text() const { return text_; }
  // Plain text in the label's font and colour; an equal text does nothing.
  void setText(std::string text);
  // Runs with their own fonts and colours; text() becomes their joined text.
  void setRuns(std::vector<SidebarTextRun> runs);
  const std::vector<SidebarTextRun>& runs() const { return runs_; }
  // The runs as drawn: the attributed runs, or the text in font and colour.
  std::vector<SidebarTextRun> attributed() const;

  SidebarFont font;
  SidebarColor textColor = SidebarColor::labelColor();
  LineBreak lineBreak = LineBreak::truncateTail;
  Alignment alignment = Alignment::left;
  int maximumLines = 1;
  // A label drawn over other content fills its bounds first.
  std::optional<SidebarColor> background;
  double cornerRadius = 0;
  // A label laid over a view that takes the pointer lets it through.
  bool passesPointer = false;
  platform::View* hitTest(platform::Point point) override {
    platform::View* hit = platform::View::hitTest(point);
    return passesPointer && hit == this ? nullptr : hit;
  }
  std::optional<std::string> toolTip;
  std::string toolTipAt(platform::Point) const override { return toolTip.value_or(""); }
  // A label given one is an element of its own, read as static text.
  std::optional<std::string> accessibilityLabel;
  std::optional<std::string> accessibilityHelp;
  // What a label named for its part says, read after that name.
  std::optional<std::string> accessibilityValue;
  platform::AccessibilityProperties accessibilityProperties() const override {
    if (!accessibilityLabel) return {};
    return {.role = platform::AccessibilityRole::staticText,
            .label = *accessibilityLabel,
            .help = accessibilityHelp.value_or(""),
            .value = accessibilityValue.value_or("")};
  }

  // The whole text's width, unrounded.
  double attributedWidth() const;
  // One line's height in the label's font.
  double lineHeight() const;
  // The height the text takes wrapped at a width.
  double cellHeight(double width) const;
  // The size of the text on its own lines (split at line feeds), unwrapped.
  platform::Size fittingSize() const;
  void sizeToFit();

  void draw(const platform::Rect& dirtyRect) override;

 private:
  std::string text_;
  std::vector<SidebarTextRun> runs_;
};

// Draws runs on one line, truncated at the tail and centred vertically in
// the box, as a button shows its title.
void sidebarDrawLine(cairo_t* cr, const std::vector<SidebarTextRun>& runs, const platform::Rect& box,
                     SidebarLabel::Alignment alignment, bool dark);

}  // namespace orvane
