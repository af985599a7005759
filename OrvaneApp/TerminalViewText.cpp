// Reading a terminal's text back as UTF-8: the engine copies it out under
// the terminal's lock, and the view copies it again and frees the engine's
// buffer at once, so no engine memory outlives the call.
#include "OrvaneApp/TerminalView.h"

namespace orvane {

namespace {

// The ends are named by corner and not by cell, so the caller needs no grid size.
plinket_text_range_s wholeSpace(plinket_point_tag_e space) {
  return {.start = {space, PLINKET_POINT_COORD_TOP_LEFT, 0, 0},
          .end = {space, PLINKET_POINT_COORD_BOTTOM_RIGHT, 0, 0},
          .rectangle = false};
}

}  // namespace

// One U+FFFD per maximal invalid subpart, as the Unicode standard advises.
std::string terminalRepairUtf8(std::string_view bytes) {
  std::string out;
  // Only a first guess: the output can be longer than the input, as one invalid byte becomes the
  // three bytes of U+FFFD.
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upwards match no branch here; `need` stays 0
    // and each is replaced by itself.
    if (b >= 0xc2 && b <= 0xdf) {
      need = 1;
    } else if (b >= 0xe0 && b <= 0xef) {
      need = 2;
      // Narrowing the second byte's range shuts out overlong forms (after E0 and F0), surrogates
      // (after ED) and values above U+10FFFF (after F4).
      if (b == 0xe0) lo = 0xa0;
      if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      need = 3;
      if (b == 0xf0) lo = 0x90;
      if (b == 0xf4) hi = 0x8f;
    }
    // Counts the lead byte and the continuations that fit, so a failure skips just those and the
    // loop always advances. For E2 82 41, 82 fits and 41 does not: len is 2, one U+FFFD replaces
    // E2 82, and 41 is read next as "A". For ED A0 80, A0 is above 9F, so three replacements come
    // out.
    size_t len = 1;
    bool ok = need > 0;
    for (size_t k = 1; ok && k <= need; ++k) {
      if (i + k >= bytes.size()) {
        ok = false;
        break;
      }
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      const unsigned char min = k == 1 ? lo : 0x80;
      const unsigned char max = k == 1 ? hi : 0xbf;
      if (c < min || c > max) {
        ok = false;
        break;
      }
      ++len;
    }
    if (ok) {
      out.append(bytes.substr(i, need + 1));
      i += need + 1;
    } else {
      out += "\xef\xbf\xbd";
      i += len;
    }
  }
  return out;
}

// Returns the engine's bytes unrepaired. An empty optional means no surface, a failed read or a
// length without a pointer; text that is merely empty comes back as an empty string.
std::optional<std::string> TerminalView::readTextData(const TerminalTextRange& range) const {
  if (surface_ == nullptr) return std::nullopt;
  plinket_text_result_s result{};
  bool read = false;
  if (const auto* cells = std::get_if<TerminalTextRange::Cells>(&range.value)) {
    const plinket_text_range_s engineRange{cells->from, cells->to, false};
    read = plinket_surface_read_text(surface_, &engineRange, &result);
  } else {
    switch (std::get<TerminalTextRange::Whole>(range.value)) {
      case TerminalTextRange::Whole::selection:
        read = plinket_surface_read_selection(surface_, &result);
        break;
      case TerminalTextRange::Whole::screen: {
        const plinket_text_range_s engineRange = wholeSpace(PLINKET_POINT_SCREEN);
        read = plinket_surface_read_text(surface_, &engineRange, &result);
        break;
      }
      case TerminalTextRange::Whole::viewport: {
        const plinket_text_range_s engineRange = wholeSpace(PLINKET_POINT_VIEWPORT);
        read = plinket_surface_read_text(surface_, &engineRange, &result);
        break;
      }
    }
  }
  if (!read) return std::nullopt;
  std::optional<std::string> data;
  // The length is tested before the pointer, so empty text counts as read even if the engine gives
  // no buffer for it.
  if (result.text_length == 0) {
    data.emplace();
  } else if (result.text != nullptr) {
    data.emplace(result.text, result.text_length);
  }
  // Reached after every successful read, whichever branch filled `data`, since the result is the
  // engine's to release.
  plinket_surface_free_text(surface_, &result);
  return data;
}

std::optional<std::string> TerminalView::readText(const TerminalTextRange& range) const {
  std::optional<std::string> data = readTextData(range);
  if (!data) return std::nullopt;
  return terminalRepairUtf8(*data);
}

}  // namespace orvane
