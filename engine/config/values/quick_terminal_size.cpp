/*
 * Splits the value at its comma and reads each side with read_dimension, which picks the number
 * parser by the unit at the end.
 */
#include "engine/config/values/quick_terminal_size.h"

#include "engine/config/values/parse_float.h"
#include "engine/config/values/parse_int.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

Result<QuickTerminalDimension> read_dimension(std::string_view text) {
  text = text_trim_blanks(text);
  if (text.empty()) return fail(Error::ValueRequired);
  if (text.ends_with("px")) {
    // Base 10 is fixed, so "0x10px" is refused. Blanks were trimmed only around the whole part, so
    // the one in "5 px" reaches parse_int and fails.
    auto pixels = parse_int<uint32_t>(text.substr(0, text.size() - 2), 10);
    if (!pixels) return fail(Error::InvalidValue);
    return QuickTerminalDimension{QuickTerminalSizeKind::pixels, 0, *pixels};
  }
  if (!text.ends_with('%')) return fail(Error::MissingUnit);
  auto percentage = parse_float<float>(text.substr(0, text.size() - 1));
  if (!percentage || *percentage < 0) return fail(Error::InvalidValue);
  return QuickTerminalDimension{QuickTerminalSizeKind::percentage, *percentage, 0};
}

}  // namespace

Result<QuickTerminalSize> parse_quick_terminal_size(ValueText value) {
  if (!value || value->empty()) return fail(Error::ValueRequired);
  std::string_view text = *value;
  size_t comma = text.find(',');
  // Looks for a second comma before reading either size, so "1%,2%," is TooManyArguments rather
  // than ValueRequired for its empty end.
  if (comma != std::string_view::npos && text.find(',', comma + 1) != std::string_view::npos) {
    return fail(Error::TooManyArguments);
  }
  QuickTerminalSize size;
  // Without a comma the length is npos, and substr takes the whole text.
  auto primary = read_dimension(text.substr(0, comma));
  if (!primary) return fail(primary.error());
  size.primary = *primary;
  // The secondary size keeps its kind `none`.
  if (comma == std::string_view::npos) return size;
  auto secondary = read_dimension(text.substr(comma + 1));
  if (!secondary) return fail(secondary.error());
  size.secondary = *secondary;
  return size;
}

}  // namespace plinket::config
