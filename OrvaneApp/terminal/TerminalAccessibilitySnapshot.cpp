/*
 * Turns a terminal's text into UTF-16 units with a table of line starts, and answers position
 * queries from those two. The constructor does all the preparation; afterwards the queries change
 * nothing. Ranges are checked before any indexing, and a query that can't be met gives none,
 * notFound or unavailable. Conversion back to UTF-8 happens for just the piece asked for.
 */
#include "OrvaneApp/terminal/TerminalAccessibilitySnapshot.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

namespace orvane {
namespace {

std::u16string utf16(const std::string& text) {
  std::u16string out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT moves i past the bytes it read and gives a negative value for ill-formed ones, which
    // become the replacement character.
    if (c < 0) c = 0xFFFD;
    if (U_IS_BMP(c)) {
      out += static_cast<char16_t>(c);
    } else {
      // Past U+FFFF a character takes two units: U+1F600 becomes D83D DE00, so it adds 2 to every
      // later position.
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  return out;
}

std::string utf8(std::u16string_view units) {
  std::string out;
  size_t i = 0;
  while (i < units.size()) {
    UChar32 c = units[i++];
    // A lead surrogate that ends the view has no partner to read, so it falls to the branch below,
    // as a lone trail does.
    if (U16_IS_LEAD(c) && i < units.size() && U16_IS_TRAIL(units[i])) {
      c = U16_GET_SUPPLEMENTARY(c, units[i++]);
    } else if (U16_IS_SURROGATE(c)) {
      c = 0xFFFD;
    }
    char buffer[4];
    int32_t n = 0;
    // The macro doesn't check the room; four bytes are enough for any scalar, and c can't be a
    // surrogate here.
    U8_APPEND_UNSAFE(buffer, n, c);
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

struct BreakCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

}  // namespace

TerminalAccessibilitySnapshot::TerminalAccessibilitySnapshot(std::string text)
    : text_(std::move(text)), units_(utf16(text_)), lineStarts_{0} {
  // A line feed in the last place opens no line: "ab\n" has the one start 0, while "a\nb" has 0
  // and 2.
  for (size_t i = 0; i + 1 < units_.size(); ++i) {
    if (units_[i] == u'\n') lineStarts_.push_back(static_cast<int64_t>(i + 1));
  }
}

std::optional<TerminalAccessibilitySnapshot::Range> TerminalAccessibilitySnapshot::validRange(
    Range range) const {
  if (range.location < 0 || range.location == notFound || range.length < 0) return std::nullopt;
  // Subtracting instead of adding location and length avoids overflow. In "abc", {2, 5} leaves 3 -
  // 2 = 1 unit, less than 5, and is refused; {3, 0} is valid.
  if (range.location > length() || length() - range.location < range.length) return std::nullopt;
  return range;
}

int64_t TerminalAccessibilitySnapshot::line(int64_t index) const {
  // The index just past the last unit is accepted, as a caret at the end of the text needs, and
  // belongs to the last line.
  if (index < 0 || index > length()) return notFound;
  if (lineCount() < 2) return 0;
  int64_t low = 0, high = lineCount() - 1;
  while (low < high) {
    int64_t mid = (low + high + 1) / 2;
    if (index < lineStarts_[static_cast<size_t>(mid)]) {
      high = mid - 1;
    } else {
      low = mid;
    }
  }
  return low;
}

TerminalAccessibilitySnapshot::Range TerminalAccessibilitySnapshot::rangeForLine(int64_t n) const {
  if (n < 0 || n >= lineCount()) return unavailable;
  int64_t start = lineStarts_[static_cast<size_t>(n)];
  int64_t end = n + 1 < lineCount() ? lineStarts_[static_cast<size_t>(n + 1)] : length();
  // The line's own line feed is part of its range.
  return {start, end - start};
}

std::optional<std::string> TerminalAccessibilitySnapshot::string(Range range) const {
  if (!validRange(range)) return std::nullopt;
  return utf8(std::u16string_view(units_).substr(static_cast<size_t>(range.location),
                                                 static_cast<size_t>(range.length)));
}

TerminalAccessibilitySnapshot::Range TerminalAccessibilitySnapshot::composedRange(int64_t index) const {
  if (index < 0 || index >= length()) return unavailable;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBreakIterator, BreakCloser> it(
      ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(units_.data()),
                static_cast<int32_t>(units_.size()), &status));
  if (U_FAILURE(status)) {
    // Without break data a surrogate pair is the least a character holds.
    int64_t start = index;
    if (U16_IS_TRAIL(units_[static_cast<size_t>(index)]) && index > 0 &&
        U16_IS_LEAD(units_[static_cast<size_t>(index - 1)])) {
      --start;
    }
    int64_t len = start + 1 < length() && U16_IS_LEAD(units_[static_cast<size_t>(start)]) &&
                          U16_IS_TRAIL(units_[static_cast<size_t>(start + 1)])
                      ? 2
                      : 1;
    return {start, len};
  }
  // The next boundary after the index, then the one before it, enclose the whole character. With a
  // pair at units 1 and 2, index 2 gives end 3 and start 1. The index is below length(), so there
  // is a boundary to find.
  int32_t end = ubrk_following(it.get(), static_cast<int32_t>(index));
  int32_t start = ubrk_preceding(it.get(), end);
  return {start, end - start};
}

TerminalAccessibilitySnapshot::Range TerminalAccessibilitySnapshot::selectionRange(
    const std::string& selected, const std::string& portion, const std::string& suffix) const {
  std::u16string selectedUnits = utf16(selected);
  std::u16string suffixUnits = utf16(suffix);
  if (selectedUnits.empty() || selectedUnits != utf16(portion)) return unavailable;
  // The suffix runs from the selection's start to the end of the text, so it tells equal pieces of
  // text apart. For "b" with suffix "bc" in "abc", the start is 3 - 2 = 1.
  if (suffixUnits.size() > units_.size() || !units_.ends_with(suffixUnits)) return unavailable;
  if (!suffixUnits.starts_with(selectedUnits)) return unavailable;
  return {length() - static_cast<int64_t>(suffixUnits.size()),
          static_cast<int64_t>(selectedUnits.size())};
}

}  // namespace orvane
