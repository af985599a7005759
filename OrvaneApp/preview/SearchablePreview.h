// A preview pane as Find in All Panes reads it: the text of its whole page,
// or none when the page cannot be read (not loaded, or closed).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvane {

class SearchablePreview {
 public:
  virtual ~SearchablePreview() = default;
  virtual void readPageText(std::function<void(std::optional<std::string>)> completion) = 0;
};

}  // namespace orvane
