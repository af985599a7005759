// The Themes page's pane: its header, appearance picker and search field
// above a scrolling card of theme rows (each a miniature terminal in the
// theme's colours, drawn here), and the import and export buttons below.
// The list fills the height the page leaves it.
#pragma once

#include "OrvaneApp/settings/panes/SettingsElements.h"

namespace orvane {

class ThemeSettingsPane;
struct ThemeRow;

namespace settings_ui {

Element themes(SettingsBuild& build, ThemeSettingsPane& pane);
// Up, Down, Left and Right on a control of the Themes page step through
// the themes; false for any other key or place.
bool themesPaneMove(const platform::KeyEvent& key, const platform::Responder* focused);

// One theme row as a drawn, clickable view.
class ThemeRowView final : public platform::View {
 public:
  static constexpr double kHeight = 104 + 2 * 12;

  // `keyStop`: the row the Tab key reaches, the one in force or else the
  // first; the arrows go on from there.
  void setRow(const ThemeRow& row, bool keyStop);
  const std::string& title() const;
  bool selected() const;
  bool keyStop() const { return keyStop_; }

  bool isFlipped() const override { return true; }
  platform::Size sizeThatFits(platform::Size proposal) const override;
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void draw(const platform::Rect& dirtyRect) override;
  // A button named by the theme, its description as its value, selected
  // while the theme is in force; a press chooses it as a click does.
  platform::AccessibilityProperties accessibilityProperties() const override;
  bool performAccessibilityPress() override;
  // The list is one stop of the key-view loop: Space or Return chooses
  // the theme, the arrows step through the list (the pane's move command)
  // and the keyboard goes along.
  bool acceptsFirstResponder() const override { return row_ != nullptr && keyStop_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void keyDown(const platform::KeyEvent& event) override;
  bool isFocused() const;

 private:
  void choose();

  std::shared_ptr<ThemeRow> row_;
  bool pressed_ = false;
  bool keyStop_ = false;
};

}  // namespace settings_ui
}  // namespace orvane
