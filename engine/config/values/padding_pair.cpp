#include "engine/config/values/padding_pair.h"

#include "engine/config/values/parse_int.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<PaddingPair> parse_padding_pair(ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  size_t comma = text->find(',');
  auto start = parse_int<uint32_t>(text_trim_blanks(text->substr(0, comma)), 10);
  if (!start) return fail(Error::InvalidValue);
  if (comma == std::string_view::npos) return PaddingPair{*start, *start};
  auto end = parse_int<uint32_t>(text_trim_blanks(text->substr(comma + 1)), 10);
  if (!end) return fail(Error::InvalidValue);
  return PaddingPair{*start, *end};
}

}  // namespace plinket::config
