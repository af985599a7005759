// Static text and symbol images, shown by the desktop's own widgets so
// that screen readers read them: a label (plain text in the interface
// font, one line truncated at its end or wrapped onto as many lines as it
// needs, optionally selectable) and a symbol image. Without a display
// they measure their text with Pango.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // Styled parts of one text, in order (the text is theirs joined): bold,
  // italic, monospaced, struck through, or a link whose address goes to
  // `onLink` when it is activated; nothing else opens it.
  struct Run {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool monospaced = false;
    bool strikethrough = false;
    std::optional<std::string> link;
    friend bool operator==(const Run&, const Run&) = default;
  };
  const std::vector<Run>& runs() const { return runs_; }
  void setRuns(std::vector<Run> runs);
  std::function<void(const std::string& address)> onLink;
  // A heading for screen readers; set before the label first shows.
  bool isHeading() const { return heading_; }
  void setHeading(bool heading) { heading_ = heading; }
  // Left out by screen readers, as a decorative glyph is; set before the
  // label first shows.
  bool isAccessibilityHidden() const { return accessibilityHidden_; }
  void setAccessibilityHidden(bool hidden);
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
  std::vector<Run> runs_;
  Font font_;
  Color color_ = Color::primary;
  bool wraps_ = false;
  int maxLines_ = 0;
  Alignment alignment_ = Alignment::leading;
  bool selectable_ = false;
  bool heading_ = false;
  bool accessibilityHidden_ = false;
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
