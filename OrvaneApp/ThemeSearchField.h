// The theme pane's search field: a native search field whose text follows
// the pane's search text, which takes the keyboard focus each time the
// pane raises its request, and which forwards the up and down arrows as
// steps through the list. The field itself is the toolkit's; this is the
// logic between it and the pane. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

namespace platform {
class DispatchQueue;
}

struct ThemeSearchField {
  static constexpr std::string_view placeholder = "Search themes";
  static constexpr std::string_view identifier = "theme-settings-search";
  static constexpr double height = 28;

  // What the coordinator needs of the hosted search field.
  class Control {
   public:
    virtual ~Control() = default;
    virtual std::string stringValue() const = 0;
    virtual void setStringValue(const std::string& text) = 0;
    virtual bool isInWindow() const = 0;
    virtual void becomeFirstResponder() = 0;
  };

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
