/*
 * Answers questions about a fixed piece of terminal text in UTF-16 units. The constructor converts
 * the UTF-8 text and records where lines start; the const queries then work from those two results
 * and change neither. Bad indexes and ranges come back as unavailable, kAccessibilityNotFound or
 * an empty optional, so callers must check an answer before using it. Lines are looked up in the
 * stored starts, characters come from ICU's break iterator, and a selection is placed by matching
 * it against the end of the text.
 */
#include "OrvaneApp/terminal/TerminalViewAccessibilityText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvane {

namespace {

std::u16string utf16(const std::string& text) {
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return std::u16string(u.getBuffer(), u.getBuffer() + u.length());
}

bool startsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TerminalAccessibleText::TerminalAccessibleText(std::string text)
    : text_(std::move(text)), units_(utf16(text_)), lineStarts_{0} {
  // Stops before the last unit, so a closing line feed adds no start: "ab\n" keeps {0}, while
  // "a\nb" gives {0, 2}.
  for (size_t i = 0; i + 1 < units_.size(); ++i) {
    if (units_[i] == u'\n') lineStarts_.push_back(static_cast<int64_t>(i + 1));
  }
}

std::optional<TerminalAccessibilityRange> TerminalAccessibleText::validRange(
    TerminalAccessibilityRange r) const {
  if (r.location < 0 || r.location == kAccessibilityNotFound || r.length < 0) return std::nullopt;
  // Compares by subtraction because location + length could overflow for a huge length.
  if (r.location > length() || length() - r.location < r.length) return std::nullopt;
  return r;
}

int64_t TerminalAccessibleText::line(int64_t index) const {
  if (index < 0 || index > length()) return kAccessibilityNotFound;
  if (lineCount() < 2) return 0;
  int64_t low = 0;
  int64_t high = lineCount() - 1;
  while (low < high) {
    // Rounds up so that low = mid moves forward; rounding down would loop forever once high is low
    // + 1.
    const int64_t mid = (low + high + 1) / 2;
    if (index < lineStarts_[static_cast<size_t>(mid)]) {
      high = mid - 1;
    } else {
      low = mid;
    }
  }
  return low;
}

TerminalAccessibilityRange TerminalAccessibleText::range(int64_t line) const {
  if (line < 0 || line >= lineCount()) return unavailable;
  const int64_t start = lineStarts_[static_cast<size_t>(line)];
  const int64_t end = line + 1 < lineCount() ? lineStarts_[static_cast<size_t>(line + 1)] : length();
  return {start, end - start};
}

std::optional<std::u16string> TerminalAccessibleText::string(TerminalAccessibilityRange r) const {
  if (!validRange(r)) return std::nullopt;
  return units_.substr(static_cast<size_t>(r.location), static_cast<size_t>(r.length));
}

TerminalAccessibilityRange TerminalAccessibleText::composedRange(int64_t index) const {
  if (index < 0 || index >= length()) return unavailable;
  UErrorCode status = U_ZERO_ERROR;
  // Created once per thread and kept between calls, so each call must set its own text before
  // asking for boundaries.
  thread_local std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (!breaks) return {index, 1};
  const icu::UnicodeString text(false, units_.data(), static_cast<int32_t>(units_.size()));
  breaks->setText(text);
  // The boundary after the unit, then the one before that: asked from
  // inside a surrogate pair, preceding() would step back one character more.
  const int32_t end = breaks->following(static_cast<int32_t>(index));
  const int32_t start = breaks->previous();
  if (start == icu::BreakIterator::DONE || end == icu::BreakIterator::DONE) return {index, 1};
  return {start, end - start};
}

TerminalAccessibilityRange TerminalAccessibleText::selectionRange(const std::string& selected,
                                                                         const std::string& portion,
                                                                         const std::string& suffix) const {
  const std::u16string s = utf16(selected);
  if (s.empty() || s != utf16(portion)) return unavailable;
  const std::u16string tail = utf16(suffix);
  // The size test comes first, since the subtraction would wrap for a tail longer than the text.
  if (tail.size() > units_.size() || units_.compare(units_.size() - tail.size(), tail.size(), tail) != 0) {
    return unavailable;
  }
  if (!startsWith(tail, s)) return unavailable;
  // For "abc" with suffix "bc" and selection "b" this is {3 - 2, 1}.
  return {length() - static_cast<int64_t>(tail.size()), static_cast<int64_t>(s.size())};
}

}  // namespace orvane
