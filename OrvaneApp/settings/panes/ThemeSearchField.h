// The theme pane's search field: a native search field whose text follows
// the pane's search text, which takes the keyboard focus each time the
// pane raises its request, and which forwards the up and down arrows as
// steps through the list. The field itself is the desktop's; this is the
// logic between it and the pane. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/appkit/TextField.h"

namespace orvane {

namespace platform {
class DispatchQueue;
}

struct ThemeSearchField {
  static constexpr std::string_view placeholder = "Search themes";
  static constexpr std::string_view identifier = "theme-settings-search";
  static constexpr double height = 28;

  // The hosted search field.
  using Control = platform::SearchField;

  std::function<std::string()> text;
  std::function<void(const std::string&)> setText;
  int64_t focusRequest = 0;
  std::function<void(int)> onMove;

  // The field's delegate; lives as long as the hosted field.
  class Coordinator;
};

class ThemeSearchField::Coordinator {
 public:
  explicit Coordinator(ThemeSearchField parent);
  // The focus task goes to `queue` (the main queue by default).
  Coordinator(ThemeSearchField parent, platform::DispatchQueue& queue);

  // Makes this the field's delegate: its edits and commands come here.
  void connect(Control& field);
  // On every redraw of the pane.
  void update(const ThemeSearchField& parent, const std::shared_ptr<Control>& field);
  // Every keystroke.
  void textDidChange(const std::string& text);
  // True for the commands the field consumes ("moveUp:", "moveDown:").
  bool doCommand(std::string_view selector);

  int64_t lastFocusRequest() const { return lastFocusRequest_; }

 private:
  ThemeSearchField parent_;
  int64_t lastFocusRequest_ = 0;
  platform::DispatchQueue& queue_;
};

}  // namespace orvane
