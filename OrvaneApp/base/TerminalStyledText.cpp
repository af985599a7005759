/*
 * Edits styled runs by splitting them at range borders and joining neighbours whose attributes
 * agree. Slicing and replacing count in UTF-16 units and convert to byte offsets inside each run,
 * while recolouring counts in bytes throughout. Replacing is built from slices and append, so it
 * inherits their handling of empty and equal runs.
 */
#include "OrvaneApp/base/TerminalStyledText.h"

#include <algorithm>

namespace orvane {

namespace {

// Looks at the lead byte alone. A stray continuation byte counts as 1, so the loops below still
// advance on malformed text.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >> 5 == 0x6) return 2;
  if (lead >> 4 == 0xE) return 3;
  if (lead >> 3 == 0x1E) return 4;
  return 1;
}

// Compares everything but the text. An attribute added to the run type must be added here too, or
// runs that differ in it would merge and lose it.
bool sameAttributes(const TerminalStyledRun& a, const TerminalStyledRun& b) {
  return a.font == b.font && a.foreground == b.foreground && a.background == b.background &&
         a.underline == b.underline && a.strikethrough == b.strikethrough &&
         a.underlineColor == b.underlineColor;
}

}  // namespace

// A four-byte sequence is a surrogate pair in UTF-16, so an "a" followed by an emoji is 5 bytes
// but 3 units.
size_t terminalUtf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

// An offset between the two units of a pair moves past the whole character: offset 1 in an emoji
// gives byte 4. Offsets beyond the end give the text's size.
size_t terminalUtf8Offset(std::string_view text, size_t utf16Offset) {
  size_t units = 0;
  size_t i = 0;
  while (i < text.size() && units < utf16Offset) {
    size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  // A sequence cut off at the end of the text can carry i past it.
  return std::min(i, text.size());
}

std::string TerminalStyledText::plain() const {
  std::string out;
  for (const auto& run : runs) out += run.text;
  return out;
}

size_t TerminalStyledText::utf16Length() const {
  size_t total = 0;
  for (const auto& run : runs) total += terminalUtf16Length(run.text);
  return total;
}

void TerminalStyledText::append(TerminalStyledRun run) {
  if (run.text.empty()) return;
  if (!runs.empty() && sameAttributes(runs.back(), run)) {
    runs.back().text += run.text;
    return;
  }
  runs.push_back(std::move(run));
}

TerminalStyledText TerminalStyledText::slice(size_t start, size_t end) const {
  TerminalStyledText out;
  size_t at = 0;
  for (const auto& run : runs) {
    size_t length = terminalUtf16Length(run.text);
    // The run covers [at, at + length), and this is its overlap with the request. Slicing [1, 3)
    // of runs "ab" and "cd" takes "b" from the first and "c" from the second.
    size_t from = std::max(start, at), to = std::min(end, at + length);
    if (from < to) {
      TerminalStyledRun piece = run;
      size_t a = terminalUtf8Offset(run.text, from - at), b = terminalUtf8Offset(run.text, to - at);
      piece.text = run.text.substr(a, b - a);
      out.append(std::move(piece));
    }
    at += length;
  }
  return out;
}

void TerminalStyledText::replace(size_t start, size_t end, std::string_view text) {
  TerminalStyledText before = slice(0, start);
  TerminalStyledText after = slice(end, utf16Length());
  TerminalStyledText source = slice(start, start + 1);
  if (source.runs.empty() && start > 0) source = slice(start - 1, start);
  if (source.runs.empty()) source = slice(end, end + 1);
  TerminalStyledRun inserted = source.runs.empty() ? TerminalStyledRun{} : source.runs.front();
  inserted.text = std::string(text);
  // Empty replacement text is dropped here, which makes the call a deletion, and the pieces on
  // both sides merge if their attributes match.
  before.append(std::move(inserted));
  for (auto& run : after.runs) before.append(std::move(run));
  runs = std::move(before.runs);
}

void TerminalStyledText::setForeground(size_t start, size_t end, TerminalImageColor color) {
  std::vector<TerminalStyledRun> out;
  size_t at = 0;
  auto push = [&out](TerminalStyledRun run) {
    if (run.text.empty()) return;
    if (!out.empty() && sameAttributes(out.back(), run)) {
      out.back().text += run.text;
    } else {
      out.push_back(std::move(run));
    }
  };
  for (auto& run : runs) {
    // Bytes, unlike in slice(). Read before the run is moved from below, since at still needs it
    // afterwards.
    size_t length = run.text.size();
    size_t from = std::clamp(start, at, at + length) - at, to = std::clamp(end, at, at + length) - at;
    if (from >= to) {
      push(std::move(run));
    } else {
      // With "abc" and "def" and the range [2, 4), "c" and "d" are coloured. Empty pieces are
      // dropped by push, and equal neighbours join again.
      TerminalStyledRun before = run, inside = run, after = run;
      before.text = run.text.substr(0, from);
      inside.text = run.text.substr(from, to - from);
      inside.foreground = color;
      after.text = run.text.substr(to);
      push(std::move(before));
      push(std::move(inside));
      push(std::move(after));
    }
    at += length;
  }
  runs = std::move(out);
}

}  // namespace orvane
