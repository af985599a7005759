// Styled text as the image export and screenshots draw it: runs of UTF-8
// text, each with its face traits, colours and decorations. It stands for
// the platform's attributed strings: ranges are counted in UTF-16 units,
// as the design counts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// An sRGB colour with alpha, components 0 to 1.
struct TerminalImageColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const TerminalImageColor&, const TerminalImageColor&) = default;
};

// The font a run is drawn with: a family at a size in points.
struct TerminalImageFont {
  std::string family;
  double size = 12;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TerminalImageFont&, const TerminalImageFont&) = default;
};

// AppKit's underline style values.
inline constexpr int kUnderlineSingle = 0x01;
inline constexpr int kUnderlineDouble = 0x09;
inline constexpr int kUnderlineDotted = 0x0101;
inline constexpr int kUnderlineDashed = 0x0201;

struct TerminalStyledRun {
  std::string text;
  TerminalImageFont font;
  TerminalImageColor foreground;
  std::optional<TerminalImageColor> background;
  int underline = 0;
  int strikethrough = 0;
  std::optional<TerminalImageColor> underlineColor;
  friend bool operator==(const TerminalStyledRun&, const TerminalStyledRun&) = default;
};

struct TerminalStyledText {
  std::vector<TerminalStyledRun> runs;

  std::string plain() const;
  size_t utf16Length() const;
  // Appends, merging with the last run when the attributes are the same.
  void append(TerminalStyledRun run);
  // The part [start, end) in UTF-16 units, attributes kept.
  TerminalStyledText slice(size_t start, size_t end) const;
  // Replaces [start, end) with text that takes the attributes of the
  // first replaced unit (or of the unit before, for an empty range).
  void replace(size_t start, size_t end, std::string_view text);
  // Sets the text colour over [start, end) in bytes of plain().
  void setForeground(size_t start, size_t end, TerminalImageColor color);
  friend bool operator==(const TerminalStyledText&, const TerminalStyledText&) = default;
};

// UTF-16 length of UTF-8 text; the byte offset of a UTF-16 offset.
size_t terminalUtf16Length(std::string_view text);
size_t terminalUtf8Offset(std::string_view text, size_t utf16Offset);

}  // namespace orvane
