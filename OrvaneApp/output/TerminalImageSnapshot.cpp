// The snapshot of a selection, and the decoder of the engine's styled text:
// SGR attributes with direct colours, cursor-forward as spaces; every other
// sequence is skipped, and an unfinished one ends the text.
#include "OrvaneApp/output/TerminalImageSnapshot.h"

#include <charconv>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/TerminalTextRange.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/coretext/font.h"

namespace orvane {

namespace {

// The attributes in force at the current point of the stream. They build up from one SGR sequence
// to the next until a reset.
struct DecoderState {
  TerminalImageColor foreground;
  TerminalImageColor background;
  std::optional<TerminalImageColor> underlineColor;
  bool bold = false, faint = false, italic = false, inverse = false, invisible = false;
  int underline = 0;
  int strikethrough = 0;
};

// Accepts a value only if the whole text is a number: "12" gives 12, while "12x", an empty text or
// a number too large for 64 bits gives none.
std::optional<int64_t> snapshotDecimal(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Splits one parameter into its colon-separated codes, so "4:2" gives 4 and 2. Parts that aren't
// numbers are left out, and the result may be empty.
std::vector<int64_t> codesOf(std::string_view element) {
  std::vector<int64_t> codes;
  for (auto part : splitText(element, ":")) {
    if (auto code = snapshotDecimal(part)) codes.push_back(*code);
  }
  return codes;
}

TerminalImageColor blend(TerminalImageColor a, TerminalImageColor b) {
  return {(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2, (a.alpha + b.alpha) / 2};
}

class Decoder {
 public:
  Decoder(const TerminalImageFont& font, TerminalImageColor foreground, TerminalImageColor background)
      : font_(font), defaultForeground_(foreground), defaultBackground_(background) {
    reset();
  }

  // Fields not listed take their initial values, so this clears every attribute and the underline
  // colour as well as restoring the two default colours.
  void reset() { state_ = {defaultForeground_, defaultBackground_}; }

  // Applies the parameters from left to right, so "0;1" clears everything and then turns bold on.
  void sgr(std::string_view parameters) {
    auto elements = splitText(parameters, ";");
    for (size_t i = 0; i < elements.size(); ++i) {
      auto codes = codesOf(elements[i]);
      // An empty parameter means 0, so a bare "ESC[m" resets.
      if (codes.empty()) {
        reset();
        continue;
      }
      switch (codes[0]) {
        case 0:
          reset();
          break;
        case 1:
          state_.bold = true;
          break;
        case 2:
          state_.faint = true;
          break;
        case 3:
          state_.italic = true;
          break;
        case 4: {
          // A plain 4 has no style code and counts as 1, a single underline; "4:2" gives a double
          // one.
          int64_t style = codes.size() > 1 ? codes[1] : 1;
          state_.underline = style == 2   ? kUnderlineDouble
                             : style == 4 ? kUnderlineDotted
                             : style == 5 ? kUnderlineDashed
                                          : kUnderlineSingle;
          break;
        }
        case 7:
          state_.inverse = true;
          break;
        case 8:
          state_.invisible = true;
          break;
        case 9:
          state_.strikethrough = 1;
          break;
        case 38:
        case 48:
        case 58: {
          // Direct colour takes five elements: the target, a 2, then red, green and blue.
          if (i + 4 >= elements.size() || elements[i + 1] != "2") break;
          auto r = snapshotDecimal(elements[i + 2]), g = snapshotDecimal(elements[i + 3]), b = snapshotDecimal(elements[i + 4]);
          if (!r || !g || !b) break;
          TerminalImageColor color{double(*r) / 255, double(*g) / 255, double(*b) / 255, 1};
          if (codes[0] == 38) state_.foreground = color;
          if (codes[0] == 48) state_.background = color;
          if (codes[0] == 58) state_.underlineColor = color;
          // Steps over the elements just used. Otherwise the 2 in "48;2;255;0;0" would be read as
          // faint and each 0 as a reset; the loop's own increment then moves past the last one.
          i += 4;
          break;
        }
        default:
          break;
      }
    }
  }

  // Turns the current state into a run. The background is set even when it is the default;
  // preparedText later clears the ones that equal the snapshot's.
  void append(std::string text) {
    TerminalStyledRun run;
    run.text = std::move(text);
    run.font = font_;
    run.font.bold = state_.bold;
    run.font.italic = state_.italic;
    TerminalImageColor textColor = state_.foreground, cellColor = state_.background;
    // The order matters: colours swap first, then faint text fades halfway towards the cell it
    // actually sits on, so white on black becomes mid grey. Invisible comes last, so the text
    // matches its cell whatever else is set.
    if (state_.inverse) std::swap(textColor, cellColor);
    if (state_.faint) textColor = blend(textColor, cellColor);
    if (state_.invisible) textColor = cellColor;
    run.foreground = textColor;
    run.background = cellColor;
    run.underline = state_.underline;
    run.strikethrough = state_.strikethrough;
    run.underlineColor = state_.underlineColor;
    out_.append(std::move(run));
  }

  // Moves the runs out, so call it once, after the last append.
  TerminalStyledText take() { return std::move(out_); }

 private:
  TerminalImageFont font_;
  TerminalImageColor defaultForeground_, defaultBackground_;
  DecoderState state_;
  TerminalStyledText out_;
};

// Repairs the UTF-8, which the byte walk in lineRanges depends on, then reduces line ends to line
// feeds: "a\r\nb\rc" becomes "a\nbc". If an escape sequence splits a CR LF pair, the CR is dropped
// at the end of one piece and the feed still starts the next.
std::string plainPiece(std::string_view bytes) {
  std::string text = terminalRepairUtf8(bytes);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '\n') {
      out.push_back('\n');
      ++i;
    }
  }
  return out;
}

TerminalImageColor snapshotColor(TerminalColor color) { return {color.red, color.green, color.blue, 1}; }
TerminalImageColor snapshotColor(CanvasColor color) { return {color[0], color[1], color[2], 1}; }

}  // namespace

TerminalStyledText TerminalImageSnapshot::decode(std::string_view bytes, const TerminalImageFont& font,
                                                 TerminalImageColor foreground,
                                                 TerminalImageColor background) {
  Decoder decoder(font, foreground, background);
  size_t p = 0;
  while (p < bytes.size()) {
    if (bytes[p] != '\x1b') {
      size_t next = bytes.find('\x1b', p);
      if (next == std::string_view::npos) next = bytes.size();
      // Text up to the next escape takes the attributes set so far; a later SGR doesn't affect it.
      decoder.append(plainPiece(bytes.substr(p, next - p)));
      p = next;
      continue;
    }
    if (p + 1 >= bytes.size()) break;
    char kind = bytes[p + 1];
    if (kind == ']') {
      size_t bel = bytes.find('\x07', p + 2);
      size_t st = bytes.find("\x1b\\", p + 2);
      if (bel == std::string_view::npos && st == std::string_view::npos) break;
      // An OSC sequence ends at a BEL or at ESC and a backslash, whichever comes first. A
      // terminator that wasn't found is npos, the largest value, so the comparison picks the
      // other.
      p = bel < st ? bel + 1 : st + 2;
    } else if (kind == '[') {
      size_t final = p + 2;
      // Parameters run until a final byte from 0x40 to 0x7E; in "ESC[0;1m" that is the m.
      while (final < bytes.size() && (static_cast<unsigned char>(bytes[final]) < 0x40 ||
                                      static_cast<unsigned char>(bytes[final]) > 0x7E)) {
        ++final;
      }
      if (final >= bytes.size()) break;
      std::string parameters = terminalRepairUtf8(bytes.substr(p + 2, final - p - 2));
      if (bytes[final] == 'm') {
        decoder.sgr(parameters);
      } else if (bytes[final] == 'C') {
        int64_t count = snapshotDecimal(parameters).value_or(1);
        // The spaces take the current style, so a coloured gap keeps its background. A missing or
        // unreadable count means 1, and the upper bound keeps one short sequence from producing a
        // huge text.
        decoder.append(std::string(static_cast<size_t>(std::clamp<int64_t>(count, 1, 4096)), ' '));
      }
      p = final + 1;
    } else {
      p += 2;
    }
  }
  return decoder.take();
}

// The same two colours go to the decoder and into the snapshot. preparedText recognises
// default-coloured runs by comparing with the snapshot's, so they have to match.
TerminalImageSnapshot TerminalImageSnapshot::make(std::string_view styled, TerminalImageFont font,
                                                  TerminalImageColor foreground,
                                                  TerminalImageColor background) {
  TerminalImageSnapshot snapshot;
  snapshot.text = decode(styled, font, foreground, background);
  snapshot.background = background;
  snapshot.foreground = foreground;
  // Moved only now, because decode above still reads the font.
  snapshot.font = std::move(font);
  return snapshot;
}

TerminalOutputResult<TerminalImageFont> TerminalImageSnapshot::fontOf(const TerminalView& pane) {
  plinket_surface_t surface = pane.surface();
  if (!surface) return std::unexpected(TerminalOutputError::unavailable);
  // The regular face, which the engine sizes in device pixels.
  zindle_font_face_s face{};
  if (!zindle_surface_font_face(surface, 0, &face) || face.font == nullptr)
    return std::unexpected(TerminalOutputError::unavailable);
  auto* engineFont = static_cast<coretext::Font*>(face.font);
  // The face is sized in device pixels, so 26 at a scale of 2 gives 13 points. Without a window,
  // or with a scale that isn't positive, 2 is assumed.
  const double scale = pane.window() ? pane.window()->backingScaleFactor() : 2;
  TerminalImageFont font;
  font.family = coretext::font_copy_name(engineFont, coretext::FontName::family).value_or("monospace");
  font.size = coretext::font_size(engineFont) / (scale > 0 ? scale : 2);
  // The face obtained above has to be given back here, once its name and size have been read. A
  // return added between the two would leak it.
  coretext::font_release(engineFont);
  return font;
}

TerminalImageResult<TerminalImageSnapshot> TerminalImageSnapshot::make(const TerminalView& pane) {
  // The plain text is read just to check the selection's size, so an oversized one is refused
  // before its styled form is fetched. The image text itself comes from the styled read below.
  auto plain = terminalCaptureOutput(pane, TerminalOutputScope::selection);
  if (!plain) return std::unexpected(TerminalImageError::of(plain.error()));
  if (plain->size() > kPlainLimit) return std::unexpected(TerminalImageError::of(tooLarge()));
  auto font = fontOf(pane);
  if (!font) return std::unexpected(TerminalImageError::of(font.error()));
  auto selection = StyledSelection::make(pane);
  if (!selection) return std::unexpected(TerminalImageError::of(selection.error()));
  return make(selection->styled, std::move(*font), snapshotColor(pane.imageForeground()),
              snapshotColor(pane.dimmingBackground()));
}

}  // namespace orvane
