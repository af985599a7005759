// Reading a terminal's text back as UTF-8: the engine copies it out under
// the terminal's lock, and the view copies it again and frees the engine's
// buffer at once, so no engine memory outlives the call.
#include <unicode/utf8.h>

#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

plinket_text_range_s wholeSpace(plinket_point_tag_e space) {
  return {.start = {space, PLINKET_POINT_COORD_TOP_LEFT, 0, 0},
          .end = {space, PLINKET_POINT_COORD_BOTTOM_RIGHT, 0, 0},
          .rectangle = false};
}

}  // namespace

// One U+FFFD per maximal invalid subpart, as the Unicode standard advises
// (and as ICU's decoder steps over them).
std::string terminalRepairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      out += "\xef\xbf\xbd";
    } else {
      out.append(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
  }
  return out;
}

std::optional<std::string> TerminalView::readTextData(const TerminalTextRange& range) const {
  if (surface_ == nullptr) return std::nullopt;
  plinket_text_result_s result{};
  bool read = false;
  if (const auto* cells = std::get_if<TerminalTextRange::Cells>(&range.value)) {
    const plinket_text_range_s engineRange{cells->from, cells->to, false};
    read = terminalSurfaceCalls().read_text(surface_, &engineRange, &result);
  } else {
    switch (std::get<TerminalTextRange::Whole>(range.value)) {
      case TerminalTextRange::Whole::selection:
        read = terminalSurfaceCalls().read_selection(surface_, &result);
        break;
      case TerminalTextRange::Whole::screen: {
        const plinket_text_range_s engineRange = wholeSpace(PLINKET_POINT_SCREEN);
        read = terminalSurfaceCalls().read_text(surface_, &engineRange, &result);
        break;
      }
      case TerminalTextRange::Whole::viewport: {
        const plinket_text_range_s engineRange = wholeSpace(PLINKET_POINT_VIEWPORT);
        read = terminalSurfaceCalls().read_text(surface_, &engineRange, &result);
        break;
      }
    }
  }
  if (!read) return std::nullopt;
  std::optional<std::string> data;
  if (result.text_length == 0) {
    data.emplace();
  } else if (result.text != nullptr) {
    data.emplace(result.text, result.text_length);
  }
  plinket_surface_free_text(surface_, &result);
  return data;
}

std::optional<std::string> TerminalView::readText(const TerminalTextRange& range) const {
  std::optional<std::string> data = readTextData(range);
  if (!data) return std::nullopt;
  return terminalRepairUtf8(*data);
}

}  // namespace orvane
