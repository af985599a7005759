// Buttons: the push button (a title or a symbol, an action), the check box
// and the switch (on or off, reporting the user's toggles) and the radio
// group (one of several titled choices). A click does not take the
// keyboard focus from where it was, as in AppKit; Tab reaches them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/Control.h"

namespace orvane::platform {

class Button : public Control {
 public:
  // A link draws as text in the accent colour, without a border. A tile
  // is a rounded card: its picture over its title and subtitle, centred;
  // the selected tile is tinted and edged in the accent colour, with a
  // checkmark after its title.
  enum class Style { push, borderless, destructive, suggested, link, tile };

  explicit Button(std::string title = {}, Rect frame = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // A symbol image (SymbolNames.h) shown before the title, or alone.
  const std::string& symbol() const { return symbol_; }
  void setSymbol(std::string symbol);
  Style style() const { return style_; }
  void setStyle(Style style);
  // A second line under the title, smaller and dimmer (a list row's
  // detail).
  const std::string& subtitle() const { return subtitle_; }
  void setSubtitle(std::string subtitle);
  // The content at the leading edge rather than centred (a list row).
  bool leadingContent() const { return leading_; }
  void setLeadingContent(bool leading);
  // A tile's picture: the image file, scaled to fit `fit` with
  // high-quality interpolation; nothing is shown for a file that cannot
  // be read.
  const std::filesystem::path& image() const { return image_; }
  void setImage(std::filesystem::path file, Size fit);
  // A tile's mark as the chosen one, which a screen reader hears too.
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

  std::function<void()> onAction;
  // The user's press (a click, Space or Return on the focused button):
  // runs the action when the button is enabled.
  void performClick();

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool focusOnClick() const override { return false; }

 private:
  void syncTile();

  std::string title_;
  std::string symbol_;
  std::string subtitle_;
  Style style_ = Style::push;
  bool leading_ = false;
  std::filesystem::path image_;
  Size imageFit_;
  bool selected_ = false;
};

// A check box or, drawn as a switch, the same state.
class CheckBox : public Control {
 public:
  explicit CheckBox(std::string title = {}, Rect frame = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  bool isOn() const { return on_; }
  void setOn(bool on);

  std::function<void(bool on)> onChange;
  // The user toggled it to `on`.
  void userDidToggle(bool on);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool focusOnClick() const override { return false; }

 private:
  std::string title_;
  bool on_ = false;
};

class Switch final : public CheckBox {
 public:
  explicit Switch(Rect frame = {}) : CheckBox({}, frame) {}

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
};

// Titled choices of which one is selected, stacked vertically.
class RadioGroup final : public Control {
 public:
  explicit RadioGroup(Rect frame = {}) : Control(frame) {}

  const std::vector<std::string>& titles() const { return titles_; }
  void setTitles(std::vector<std::string> titles);
  // -1 selects nothing.
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);

  std::function<void(int index)> onSelect;
  void userDidSelect(int index);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool focusOnClick() const override { return false; }
  // The keyboard comes to the chosen button, the column itself takes
  // none; the label names the column, each button keeps its title.
  GtkWidget* focusWidget() const override;
  GtkWidget* labelledPart() const override { return widget(); }

 private:
  void rebuildButtons();

  std::vector<std::string> titles_;
  int selected_ = -1;
  std::vector<GtkWidget*> buttons_;
};

}  // namespace orvane::platform
