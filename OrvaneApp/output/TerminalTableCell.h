// One cell of the table viewer's grid: its text in the monospaced face,
// truncated at the tail, and the tint that marks it as part of the
// selected rectangle. The text helpers are shared with the header and the
// type menus, which draw in the same faces.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/appkit/View.h"

typedef struct _cairo cairo_t;

namespace orvane {

struct TerminalTableColors {
  using RGBA = std::array<double, 4>;
  RGBA label;
  RGBA selectedContent;  // the tint of marked cells, before its 0.3 alpha
  RGBA controlBackground;
  RGBA separator;
  RGBA bezel;
  RGBA alternateRow;
  static TerminalTableColors forAppearance(bool dark);
};

struct TerminalTableFont {
  double size = 12;
  bool monospaced = false;
  bool medium = false;
};

class TerminalTableCell : public platform::View {
 public:
  static constexpr double kTextInset = 6;

  bool isFlipped() const override { return true; }

  bool marked() const { return marked_; }
  // Redraws and reports the cell selected or not to accessibility.
  void setMarked(bool marked);
  bool accessibilitySelected() const { return marked_; }

  const std::string& text() const { return text_; }
  void setText(std::string text);

  std::string identifier;
  std::string toolTip;
  std::string accessibilityLabel;
  std::string accessibilityValue;
  bool dark = false;

  void draw(const platform::Rect& dirtyRect) override;
  // The value itself, line breaks and all, under the pointer.
  std::string toolTipAt(platform::Point) const override { return toolTip; }
  // A cell of the grid, named by its row and column, read as its value,
  // selected while marked.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::cell,
            .label = accessibilityLabel,
            .value = accessibilityValue,
            .selected = marked_};
  }

  // Text on one line in `rect`, vertically centred, truncated at the tail.
  static void drawText(cairo_t* cr, std::string_view text, const platform::Rect& rect,
                       const TerminalTableFont& font, const TerminalTableColors::RGBA& color);
  static double textWidth(std::string_view text, const TerminalTableFont& font);
  static void fill(cairo_t* cr, const platform::Rect& rect, const TerminalTableColors::RGBA& color,
                   double alpha = 1);

 private:
  bool marked_ = false;
  std::string text_;
};

}  // namespace orvane
