// A search field in a window for the search-field tests, and whether it
// has the window's focus.
#pragma once

#include <memory>

#include "OrvaneApp/settings/panes/ThemeSearchField.h"
#include "platform/appkit/Window.h"

namespace orvane::search_field_test {

struct HostedField {
  platform::Window window{platform::makeRect(0, 0, 300, 100)};
  std::shared_ptr<platform::SearchField> field = std::make_shared<platform::SearchField>(platform::makeRect(0, 0, 200, 22));
  HostedField() { window.contentView()->addSubview(field); }
  bool focused() const { return window.firstResponder() == field.get(); }
  // The typing of a user: the insertion point after `text`'s second character.
  void type(const std::string& text) {
    field->textDidChange(text);
    field->setSelection({1, 0});
  }
  bool caretMoved() const { return field->selection() != platform::TextField::Selection{1, 0}; }
};

}  // namespace orvane::search_field_test
