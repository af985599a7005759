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

  void setRow(const ThemeRow& row);
  const std::string& title() const;
  bool selected() const;

  bool isFlipped() const override { return true; }
  platform::Size sizeThatFits(platform::Size proposal) const override;
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void draw(const platform::Rect& dirtyRect) override;
  // A button named by the theme, its description as its value, selected
  // while the theme is in force; a press chooses it as a click does.
  platform::AccessibilityProperties accessibilityProperties() const override;
  bool performAccessibilityPress() override;

 private:
  std::shared_ptr<ThemeRow> row_;
  bool pressed_ = false;
};

}  // namespace settings_ui
}  // namespace orvane
