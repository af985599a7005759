#include "engine/config/values/comma_split.h"

#include "engine/config/values/escape.h"

namespace plinket::config {

Result<std::optional<std::string_view>> comma_split_next(CommaSplitIterator& iterator) {
  std::string_view text = iterator.text;
  size_t start = iterator.position;
  if (start >= text.size()) return std::optional<std::string_view>();
  bool quoted = false;
  size_t i = start;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\') {
      Escape escape = escape_decode(text.substr(i));
      if (escape.status == EscapeStatus::unfinished) return fail(Error::UnfinishedEscape);
      if (escape.status == EscapeStatus::illegal) return fail(Error::IllegalEscape);
      i += escape.length;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      iterator.position = i + 1;
      return std::optional<std::string_view>(text.substr(start, i - start));
    }
    ++i;
  }
  if (quoted) return fail(Error::UnclosedQuote);
  iterator.position = text.size();
  return std::optional<std::string_view>(text.substr(start));
}

}  // namespace plinket::config
