// An immutable copy of the text a terminal view offers to screen readers,
// prepared so the accessibility queries (length, line of an index, range
// of a line, text of a range, composed character, selection) cost at most
// a binary search. Positions and lengths count UTF-16 code units, as the
// accessibility interface's text ranges do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class TerminalAccessibilitySnapshot {
 public:
  // The platform's "not found" index.
  static constexpr int64_t notFound = INT64_MAX;

  struct Range {
    int64_t location = 0;
    int64_t length = 0;
    friend bool operator==(const Range&, const Range&) = default;
  };
  static constexpr Range unavailable{notFound, 0};

  explicit TerminalAccessibilitySnapshot(std::string text);

  const std::string& text() const { return text_; }
  const std::u16string& units() const { return units_; }
  const std::vector<int64_t>& lineStarts() const { return lineStarts_; }
  int64_t length() const { return static_cast<int64_t>(units_.size()); }
  int64_t lineCount() const { return static_cast<int64_t>(lineStarts_.size()); }

  std::optional<Range> validRange(Range range) const;
  int64_t line(int64_t index) const;
  Range rangeForLine(int64_t line) const;
  // UTF-8 of the units in the range; a surrogate cut off from its partner
  // by the range's ends comes out as U+FFFD.
  std::optional<std::string> string(Range range) const;
  Range composedRange(int64_t index) const;
  Range selectionRange(const std::string& selected, const std::string& portion,
                       const std::string& suffix) const;

  friend bool operator==(const TerminalAccessibilitySnapshot&,
                         const TerminalAccessibilitySnapshot&) = default;

 private:
  std::string text_;
  std::u16string units_;
  std::vector<int64_t> lineStarts_;
};

}  // namespace orvane
