// Static text and symbol images, shown by the desktop's own widgets so
// that screen readers read them: a label (plain text in the interface
// font, one line truncated at its end or wrapped onto as many lines as it
// needs, optionally selectable) and a symbol image. Without a display
// they measure their text with Pango.
#pragma once

#include <string>

#include "platform/appkit/Control.h"
#include "platform/appkit/TextMeasure.h"

namespace orvane::platform {

class Label final : public Control {
 public:
  enum class Color { primary, secondary, tertiary, error, white, accent };
  enum class Alignment { leading, center, trailing };

  explicit Label(std::string text = {}, Rect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color color() const { return color_; }
  void setColor(Color color);
  // Wrapping: as many lines as the text needs (maxLines 0), or at most
  // maxLines; a label that does not wrap stays on one line, truncated.
  bool wraps() const { return wraps_; }
  void setWraps(bool wraps, int maxLines = 0);
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment alignment);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable);

  Size sizeThatFits(Size proposal) const override;

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool takesKeyboardFocus() const override { return false; }

 private:
  std::string text_;
  Font font_;
  Color color_ = Color::primary;
  bool wraps_ = false;
  int maxLines_ = 0;
  Alignment alignment_ = Alignment::leading;
  bool selectable_ = false;
};

class SymbolImage final : public Control {
 public:
  explicit SymbolImage(std::string symbol = {}, double pointSize = 13, Rect frame = {});

  const std::string& symbol() const { return symbol_; }
  void setSymbol(std::string symbol);
  void setColor(Label::Color color);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool takesKeyboardFocus() const override { return false; }

 private:
  std::string symbol_;
  double pointSize_;
  Label::Color color_ = Label::Color::primary;
};

}  // namespace orvane::platform
