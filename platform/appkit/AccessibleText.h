// A text-area element whose text screen readers read: GTK 4.8 gives the
// AT-SPI text interface only to its own text widgets, so the backend
// carries the text in a read-only text view of its own, with its
// insertion point where the element's caret is and its selection where
// the element's is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::platform {

class AccessibleText {
 public:
  struct Content {
    std::string text;
    // Characters (not bytes) from the start; none when there is none.
    std::optional<int64_t> caret;
    // Characters from the start to the selection's first and past its last
    // character; none when nothing shown is selected.
    struct Selection {
      int64_t start = 0;
      int64_t end = 0;
      friend bool operator==(const Selection&, const Selection&) = default;
    };
    std::optional<Selection> selection;
    friend bool operator==(const Content&, const Content&) = default;
  };
  virtual ~AccessibleText() = default;
  // None while there is nothing to read.
  virtual std::optional<Content> accessibleText() const = 0;
};

}  // namespace orvane::platform
