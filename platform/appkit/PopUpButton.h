// Choosing one item from a menu: the pop-up button, whose menu holds
// titled items and separators and marks the selected item, and the combo
// box, an editable text field with a list of suggestions. Menu titles are
// text, never mnemonics or markup.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Control.h"

typedef struct _GSimpleActionGroup GSimpleActionGroup;

namespace orvane::platform {

class PopUpButton final : public Control {
 public:
  struct Item {
    std::string title;
    bool separator = false;
    bool enabled = true;
    friend bool operator==(const Item&, const Item&) = default;
    static Item separatorItem() { return {{}, true, false}; }
  };

  explicit PopUpButton(Rect frame = {});
  ~PopUpButton() override;

  const std::vector<Item>& items() const { return items_; }
  void setItems(std::vector<Item> items);
  // Items that are all plain titles.
  void setTitles(const std::vector<std::string>& titles);
  std::vector<std::string> titles() const;
  // An index into items(); -1 (or a separator) selects nothing.
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  std::string selectedTitle() const;

  std::function<void(int index)> onSelect;
  // The user chose an item from the menu.
  void userDidSelect(int index);

  // A pull-down menu of commands: the button shows this symbol and keeps
  // no selection (AppKit's pull-down pop-up button). Empty: a pop-up.
  const std::string& pullDownSymbol() const { return pullDownSymbol_; }
  void setPullDownSymbol(std::string symbol);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;

 private:
  std::vector<Item> items_;
  std::string pullDownSymbol_;
  int selected_ = -1;
  GSimpleActionGroup* actions_ = nullptr;
};

class ComboBox final : public Control {
 public:
  explicit ComboBox(Rect frame = {}) : Control(frame) {}

  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  std::optional<std::string> item(int index) const;
  const std::string& stringValue() const { return text_; }
  void setStringValue(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  // The item the user last picked, until the text is edited; -1 when none.
  int indexOfSelectedItem() const { return selected_; }

  // Typing in the field, with the whole text.
  std::function<void(const std::string& text)> onTextChange;
  // A pick from the list; the text is already the item's.
  std::function<void(int index)> onSelect;
  void textDidChange(std::string text);
  void userDidSelect(int index);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  GtkWidget* focusWidget() const override;

 private:
  void fillList();

  std::vector<std::string> items_;
  std::string text_;
  std::string placeholder_;
  int selected_ = -1;
  bool listDirty_ = true;
};

}  // namespace orvane::platform
