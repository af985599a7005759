// The floating find bar of a pane: a needle search field, the match
// count and previous, next and close buttons, all the desktop's controls. It only reports what the user does
// (needle changes, navigation, closing); the terminal pane or the preview
// pane that shows it decides what that means. Its container lays it out
// and owns it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Button.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"

namespace orvane {

class ShortcutSettings;

// The needle's search field, which the window tells apart as the one
// being edited.
class TerminalSearchField : public platform::SearchField {
 public:
  TerminalSearchField() { setPlaceholder("Find"); }
};

class TerminalSearchBar : public platform::View {
 public:
  static constexpr platform::Size kSize{340, 34};

  struct Button {
    std::string symbol;
    std::string accessibilityLabel;
    std::string tooltip;
  };

  // `shortcutLabel` names the first key chord the user gave a shortcut
  // action ("findNext"), for the buttons' tooltips.
  static std::shared_ptr<TerminalSearchBar> make(
      std::function<std::optional<std::string>(std::string_view action)> shortcutLabel = {},
      std::string label = "Find in terminal");
  // Tooltips from the user's shortcut table.
  static std::shared_ptr<TerminalSearchBar> make(const ShortcutSettings& shortcuts, std::string label);

  std::function<void(const std::string&)> onNeedleChange;
  std::function<void(bool next)> onNavigate;
  std::function<void()> onClose;

  const std::string& label() const { return label_; }
  TerminalSearchField& field() const { return *field_; }
  const std::string& needle() const { return field_->stringValue(); }
  const std::string& countText() const { return countText_; }
  const std::vector<Button>& buttons() const { return buttons_; }
  // The previous, next and close buttons as shown.
  const std::vector<std::shared_ptr<platform::Button>>& buttonViews() const { return buttonViews_; }

  void setNeedle(std::string needle);
  void update(std::optional<int> total, std::optional<int> selected);
  // The field's action, sent on every edit.
  void fieldChanged(std::string text);
  // An editing command of the field ("insertNewline:"); true when the bar
  // handled it.
  bool doCommand(std::string_view selector, bool shiftHeld);
  void previousPressed();
  void nextPressed();
  void closePressed();

  // Where a container of width `width` (top-left origin) places the bar.
  static platform::Rect frameIn(double width);

  bool isFlipped() const override { return true; }
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  TerminalSearchBar(std::function<std::optional<std::string>(std::string_view)> shortcutLabel, std::string label);

  std::string label_;
  std::shared_ptr<TerminalSearchField> field_;
  std::string countText_;
  std::shared_ptr<platform::Label> count_;
  std::vector<Button> buttons_;
  std::vector<std::shared_ptr<platform::Button>> buttonViews_;
};

}  // namespace orvane
