// The visible text a pane offers to screen readers, copied once so that
// their many small questions (a line, a range, a character) cost at most a
// binary search. Indexes and lengths are UTF-16 code units, as the
// accessibility interface counts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A (location, length) range of UTF-16 units.
struct TerminalAccessibilityRange {
  int64_t location = 0;
  int64_t length = 0;
  friend bool operator==(const TerminalAccessibilityRange&, const TerminalAccessibilityRange&) = default;
};

inline constexpr int64_t kAccessibilityNotFound = INT64_MAX;

class TerminalAccessibleText {
 public:
  static constexpr TerminalAccessibilityRange unavailable{kAccessibilityNotFound, 0};

  TerminalAccessibleText() : TerminalAccessibleText(std::string()) {}
  explicit TerminalAccessibleText(std::string text);

  const std::string& text() const { return text_; }
  const std::u16string& units() const { return units_; }
  const std::vector<int64_t>& lineStarts() const { return lineStarts_; }
  int64_t length() const { return static_cast<int64_t>(units_.size()); }
  int64_t lineCount() const { return static_cast<int64_t>(lineStarts_.size()); }

  std::optional<TerminalAccessibilityRange> validRange(TerminalAccessibilityRange range) const;
  // A line feed belongs to the line it ends; the end of the text is on the
  // last line.
  int64_t line(int64_t index) const;
  TerminalAccessibilityRange range(int64_t line) const;
  // Units are copied as they are: a range may split a surrogate pair.
  std::optional<std::u16string> string(TerminalAccessibilityRange range) const;
  // The user-perceived character holding that unit.
  TerminalAccessibilityRange composedRange(int64_t index) const;
  // Where the selection stands, from what the engine says it selected, the
  // screen text between its ends and the screen text from its start on.
  TerminalAccessibilityRange selectionRange(const std::string& selected, const std::string& portion,
                                            const std::string& suffix) const;

  friend bool operator==(const TerminalAccessibleText& a, const TerminalAccessibleText& b) {
    return a.text_ == b.text_ && a.units_ == b.units_ && a.lineStarts_ == b.lineStarts_;
  }

 private:
  std::string text_;
  std::u16string units_;
  std::vector<int64_t> lineStarts_;
};

}  // namespace orvane
