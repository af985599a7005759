// Editable text fields: the plain field (GtkEntry), the search field
// (GtkSearchEntry) and the secure field (GtkPasswordEntry, its text never
// shown). Each edit the user makes reports the whole text as typed; the
// field editor's commands (Return, the arrows, Escape) are offered to the
// owner by their AppKit names first, and do their standard thing when the
// owner declines. A text the program sets reports nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/Control.h"
#include "platform/appkit/TextMeasure.h"

namespace orvane::platform {

class TextField : public Control {
 public:
  enum class Alignment { leading, center, trailing };

  explicit TextField(Rect frame = {});

  const std::string& stringValue() const { return text_; }
  // Whether the user changed the text since the program last set it.
  bool isEditedByUser() const { return editedByUser_; }
  // An equal text changes nothing, so the insertion point stays put.
  void setStringValue(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  const Font& font() const { return font_; }
  void setFont(Font font);
  // A field without its frame (the go-to switcher's search text).
  bool isBordered() const { return bordered_; }
  void setBordered(bool bordered);

  // Every edit of the user, with the text as it now stands.
  std::function<void(const std::string& text)> onChange;
  // A command of the field editor: "insertNewline:" (Return, Enter),
  // "moveUp:", "moveDown:", "moveLeft:", "moveRight:", "deleteBackward:",
  // "cancelOperation:" (Escape), "insertTab:" and "insertBacktab:"; true
  // when the owner handled it. The modifiers of the key that gave it are
  // commandModifierFlags() while it runs.
  std::function<bool(std::string_view selector)> onCommand;
  // Return, when onCommand did not take it: AppKit's action of a field.
  std::function<void()> onAction;
  // The field lost the keyboard focus: where a field that commits its
  // text when the user is done commits it.
  std::function<void()> onEndEditing;

  // What the native field reports (and what a test sends for the user).
  void textDidChange(std::string text);
  // True when the command was handled (by the owner, or as Return's
  // action).
  bool doCommand(std::string_view selector, uint32_t modifierFlags = 0);
  uint32_t commandModifierFlags() const { return commandModifiers_; }
  // A key typed while another window still had the keyboard, meant for
  // this field: its command, or its text put in place of the selection.
  // False when the key is neither.
  bool takeKey(const KeyEvent& event);
  // Whether the desktop delivers keys to the field's widget now: the
  // focus has entered it and it is on screen.
  bool hasKeyboard() const;

  // Whether an input method is composing in the field, and the native
  // field's report of it.
  bool hasMarkedText() const { return markedText_; }
  void markedTextDidChange(bool composing) { markedText_ = composing; }
  // Selects the whole text (a field that is not on screen selects it when
  // it gets there).
  void selectAll();
  // The selection in characters; an insertion point has length 0. Without
  // its widget the field keeps what was last set (the end at first).
  struct Selection {
    size_t start = 0;
    size_t length = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
  };
  Selection selection() const;
  void setSelection(Selection selection);
  bool caretAtEnd() const;

  // The native field's own undo of the user's edits (what Ctrl+Z does in
  // it): there is something to undo with once the field is on screen and
  // editable; GTK does not say whether its history holds an edit.
  bool canUndo() const;
  void undo();

  // Tab and Shift-Tab are offered as commands before they walk the loop.
  void keyDown(const KeyEvent& event) override;
  bool resignFirstResponder() override;
  // The text, caret and placeholder take the colours of what the field
  // sits on (its effective appearance), not the desktop's.
  void viewDidChangeEffectiveAppearance() override;
  void viewDidChangeWindowBackend() override;

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  // The native field; the editable interface does the rest.
  virtual GtkWidget* makeEditable();

 private:
  void connectEditable();
  void syncAppearance();

  std::string text_;
  bool editedByUser_ = false;
  std::string placeholder_;
  Font font_;
  Alignment alignment_ = Alignment::leading;
  bool editable_ = true;
  bool bordered_ = true;
  bool markedText_ = false;
  bool keyboard_ = false;
  bool selectAllPending_ = false;
  std::optional<Selection> selection_;
  uint32_t commandModifiers_ = 0;
};

class SearchField : public TextField {
 public:
  using TextField::TextField;

 protected:
  GtkWidget* makeEditable() override;
};

class SecureTextField final : public TextField {
 public:
  using TextField::TextField;

 protected:
  GtkWidget* makeEditable() override;
};

}  // namespace orvane::platform
