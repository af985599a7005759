// The table record's entry checks, and the trimming every reader shares.
#include "OrvaneApp/output/TabularData.h"

#include <unicode/utf8.h>

namespace orvane {

namespace {

// Takes in the no-break spaces 0xA0 and 0x202F, but not the zero-width space 0x200B, which lies
// just past the range.
bool isHorizontalSpace(UChar32 c) {
  return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool isLineBreak(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Decodes whole characters from both ends and returns a view into `text`, so the caller's bytes
// must outlive the result. A malformed sequence decodes to a negative value, which no predicate
// here accepts, so trimming stops there.
template <class Pred>
std::string_view trimBy(std::string_view text, Pred pred) {
  int32_t length = static_cast<int32_t>(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (!pred(c)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 c;
    // Bounded by `start`, the backward step cannot enter what the first loop trimmed. `end` moves
    // only once the character is accepted.
    U8_PREV(bytes, start, previous, c);
    if (!pred(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

}  // namespace

std::string_view tableTrimWhitespace(std::string_view text) {
  return trimBy(text, [](UChar32 c) { return isHorizontalSpace(c) || isLineBreak(c); });
}

std::string_view tableTrimHorizontal(std::string_view text) { return trimBy(text, isHorizontalSpace); }

std::string_view tableTrimBlanks(std::string_view text) {
  return trimBy(text, [](UChar32 c) { return c == ' ' || c == '\t'; });
}

bool tableIsBlank(std::string_view text) { return tableTrimWhitespace(text).empty(); }

std::string_view TabularData::kindTitle(Kind kind) {
  switch (kind) {
    case Kind::number:
      return "Number";
    case Kind::date:
      return "Date";
    case Kind::text:
      return "Text";
  }
  return "Text";
}

// Exactly `limits.bytes` bytes still pass; one more fails.
TableResult<void> TabularData::checkSize(std::string_view bytes, const TableLimits& limits) {
  // The sentence names the default limit whatever the limits say.
  if (static_cast<int64_t>(bytes.size()) > limits.bytes) {
    return tableFailure("Selection exceeds the 5 MiB input limit.", true);
  }
  return {};
}

TableResult<std::string> TabularData::decode(std::string_view bytes, const TableLimits& limits) {
  // Size comes first, so oversized input is refused before its bytes are scanned or copied.
  if (auto size = checkSize(bytes, limits); !size) return std::unexpected(size.error());
  int32_t length = static_cast<int32_t>(bytes.size());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    // U8_NEXT yields a negative value for any ill-formed sequence, overlong forms and surrogates
    // included.
    if (c < 0) return tableFailure("Selection is not valid UTF-8.", true);
  }
  std::string_view text = bytes;
  // A byte order mark left in place would become part of the first cell and so of its label.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return std::string(text);
}

}  // namespace orvane
