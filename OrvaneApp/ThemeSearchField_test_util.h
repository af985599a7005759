// A hosted search field for the search-field tests: its text, how often
// the program wrote it, whether it is in a window, and how often it took
// the focus.
#pragma once

#include <string>

#include "OrvaneApp/ThemeSearchField.h"

namespace orvane::search_field_test {

struct FakeField : ThemeSearchField::Control {
  std::string text;
  int writes = 0;
  bool inWindow = true;
  int focused = 0;
  std::string stringValue() const override { return text; }
  void setStringValue(const std::string& t) override {
    text = t;
    ++writes;
  }
  bool isInWindow() const override { return inWindow; }
  void becomeFirstResponder() override { ++focused; }
};

}  // namespace orvane::search_field_test
