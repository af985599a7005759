// The table viewer's standard controls, drawn by us: a pop-up button (the
// format, the minimum gap and the column type menus) and a push button or
// checkbox. The list of a pop-up opens through the host (`menuRequested`),
// which answers with selectItem(), as a user's choice does; without a
// host a click steps to the next item.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

class TerminalTablePopUp : public platform::View {
 public:
  static constexpr double kSmallFontSize = 11;

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }

  std::vector<std::string> items;
  int64_t selectedIndex = 0;
  int64_t tag = 0;
  bool enabled = true;
  double fontSize = 13;
  std::string toolTip;
  std::string accessibilityLabel;
  bool dark = false;
  // Runs after a choice with the button as sender.
  std::function<void(TerminalTablePopUp&)> action;
  std::function<void(TerminalTablePopUp&)> menuRequested;

  std::string selectedTitle() const;
  // The user chose an item: selects it and sends the action.
  void selectItem(int64_t index);

  void mouseDown(const platform::MouseEvent& event) override;
  // Up and Down choose the previous or next item.
  void keyDown(const platform::KeyEvent& event) override;
  void draw(const platform::Rect& dirtyRect) override;
};

class TerminalTableButton : public platform::View {
 public:
  enum class Kind { push, checkbox };

  explicit TerminalTableButton(std::string title = "", Kind kind = Kind::push)
      : title(std::move(title)), kind(kind) {}
  bool isFlipped() const override { return true; }

  std::string title;
  Kind kind;
  bool enabled = true;
  bool on = false;  // a checkbox's state
  bool dark = false;
  std::function<void(TerminalTableButton&)> action;

  // A click: a checkbox flips, then the action runs.
  void performClick();
  void mouseDown(const platform::MouseEvent& event) override;
  void draw(const platform::Rect& dirtyRect) override;
};

}  // namespace orvane
