// Two ways through a text: a fast scan over its UTF-8 bytes, which compares
// plain lines byte by byte with ASCII case folding, and a line-by-line path
// with full Unicode comparison for texts the scan declines (carriage
// returns, form feeds and Unicode line separators). Both give the same
// lines, rows and context. Unicode data comes from ICU.
#include "OrvaneApp/base/TerminalTextSearch.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "OrvaneApp/base/TerminalTextRange.h"
#include "engine/plinket.h"

namespace orvane {

namespace {

// ---- Unicode helpers ----

icu::BreakIterator& characterBreaks() {
  // One iterator per thread, kept because creating one is costly and because it holds a text and a
  // position that threads could not share.
  thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<icu::BreakIterator>(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  }();
  return *breaks;
}

// The grapheme clusters of a string, as [start, end) UTF-16 offsets.
template <typename Visit>
void forEachCharacter(const icu::UnicodeString& text, Visit&& visit) {
  icu::BreakIterator& breaks = characterBreaks();
  // The iterator refers to the text rather than owning it, so the text must stay unchanged during
  // the walk. As the thread has just this one, visit must not start another walk.
  breaks.setText(text);
  int32_t start = breaks.first();
  for (int32_t end = breaks.next(); end != icu::BreakIterator::DONE; start = end, end = breaks.next()) {
    if (!visit(start, end)) return;
  }
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Case folded, with the marks that carry diacritics taken off.
icu::UnicodeString folded(std::string_view text) {
  // Decomposing comes first, because a precomposed é is a single letter and its accent can be
  // dropped only once it stands alone as a mark.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed = nfd->normalize(unicode(text), status);
  icu::UnicodeString out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    i += U16_LENGTH(c);
  }
  // Folding can change the length, as when ß becomes ss, so offsets in the result do not map back
  // to the original text.
  return out.foldCase();
}

// The result is a view into the caller's query, which must outlive it.
std::string_view trimmedQuery(std::string_view query) {
  const icu::UnicodeString text = unicode(query);
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && u_isUWhiteSpace(text.char32At(start))) start += U16_LENGTH(text.char32At(start));
  while (end > start && u_isUWhiteSpace(text.char32At(end - 1))) end -= U16_LENGTH(text.char32At(end - 1));
  // Back to byte offsets: white space is never inside a multi-byte sequence
  // we keep, so counting the UTF-8 of what was cut is enough.
  const size_t head = utf8(text.tempSubString(0, start)).size();
  // For "  ls " the head is 2 bytes and the tail 1, which leaves 2 bytes from offset 2. A query of
  // white space alone is all head and gives an empty view.
  const size_t tail = utf8(text.tempSubString(end)).size();
  if (head + tail >= query.size()) return {};
  return query.substr(head, query.size() - head - tail);
}

// ---- Widths and rows ----

// The cells of one character ([start, end) of `text`), as the terminal
// prints it: the engine's widths of its clusters, in order.
int characterWidth(const icu::UnicodeString& text, int32_t start, int32_t end) {
  // Shortcut for a single ASCII character, where controls take no cell. Other single units go on
  // to the engine.
  if (end - start == 1) {
    const UChar c = text.charAt(start);
    if (c < 0x80) return c < 0x20 || c == 0x7f ? 0 : 1;
  }
  // CR LF is one grapheme cluster of two units, so the check above misses it.
  if (end - start == 2 && text.charAt(start) == u'\r' && text.charAt(start + 1) == u'\n') return 0;
  // On the stack up to 256 code points.
  std::array<uint32_t, 256> small;
  std::vector<uint32_t> large;
  uint32_t* points = small.data();
  // Counted in code points, since the engine takes those and a surrogate pair is one.
  if (const auto scalars = static_cast<size_t>(text.countChar32(start, end - start));
      scalars > small.size()) {
    large.resize(scalars);
    points = large.data();
  }
  size_t count = 0;
  for (int32_t i = start; i < end;) {
    const UChar32 c = text.char32At(i);
    points[count++] = static_cast<uint32_t>(c);
    i += U16_LENGTH(c);
  }
  int total = 0;
  for (size_t at = 0; at < count;) {
    uint8_t width = 0;
    // The engine may split what ICU sees as one character into several clusters, so their widths
    // are added up. Advancing by at least 1 keeps the loop moving if none is reported as taken.
    const uintptr_t taken = zindle_grapheme_width(points + at, count - at, &width);
    total += width;
    at += std::max<uintptr_t>(taken, 1);
  }
  return total;
}

bool isAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Rounds up with one cell per byte: at 80 columns, 80 bytes take 1 row and 81 take 2. An empty
// line still takes a row. Columns must be at least 1, which the public entry points ensure.
size_t asciiRows(size_t length, size_t columns) { return std::max<size_t>(1, (length + columns - 1) / columns); }

// None when cancelled.
std::optional<size_t> wrappedRows(std::string_view line, size_t columns, const TerminalTextSearch::Cancelled& cancelled) {
  if (cancelled()) return std::nullopt;
  if (isAscii(line)) return asciiRows(line.size(), columns);
  const icu::UnicodeString text = unicode(line);
  size_t rows = 1, used = 0, seen = 0;
  bool stopped = false;
  forEachCharacter(text, [&](int32_t start, int32_t end) {
    // Asks again once per 1024 characters, so a very long line can be abandoned midway. The first
    // character is skipped because the question was asked on entry.
    if (seen > 0 && seen % 1024 == 0 && cancelled()) {
      stopped = true;
      return false;
    }
    ++seen;
    // Capped so that a two-cell character in a one-column terminal counts as one row and does not
    // wrap before it is placed.
    const size_t w = std::min<size_t>(static_cast<size_t>(characterWidth(text, start, end)), columns);
    // A wide character is not split: with 79 of 80 cells used it moves to the next row whole. A
    // row that is exactly full starts no new one until another character needs it.
    if (used + w > columns) {
      ++rows;
      used = 0;
    }
    used += w;
    return true;
  });
  if (stopped) return std::nullopt;
  return rows;
}

// ---- Recording matches ----

// Matches found so far, and the ones still collecting after-lines.
struct Recorder {
  TerminalTextSearch::Result result;
  // Indices into result.matches and not pointers, because the vector moves its elements as it
  // grows.
  std::vector<size_t> pending;
  std::array<std::string, 2> previous;  // raw, newest last
  size_t previousCount = 0;
  size_t row = 0;

  void addContext(std::string_view line) {
    // Returns before displayText, which is costly, when no match is waiting for lines.
    if (pending.empty()) return;
    const std::string shown = TerminalTextSearch::displayText(line);
    for (size_t index : pending) result.matches[index].after.push_back(shown);
    std::erase_if(pending,
                  [&](size_t index) { return result.matches[index].after.size() >= TerminalTextSearch::kContextLines; });
  }
  void record(size_t line, std::string raw) {
    TerminalTextSearch::Match match{.line = line, .row = row, .text = TerminalTextSearch::displayText(raw)};
    // With one line remembered the loop starts at 1, the newest slot, so the unfilled one is not
    // shown. Older lines come first.
    for (size_t i = 2 - previousCount; i < 2; ++i) match.before.push_back(TerminalTextSearch::displayText(previous[i]));
    pending.push_back(result.matches.size());
    result.matches.push_back(std::move(match));
    // Kept in step with matches, so that narrowed() can pair the two by index. This is the full
    // line, while the match's text may be shortened.
    result.lines.push_back(std::move(raw));
  }
  void remember(std::string line) {
    previous[0] = std::move(previous[1]);
    previous[1] = std::move(line);
    previousCount = std::min<size_t>(previousCount + 1, 2);
  }
};

// ---- The fast scan ----

constexpr std::array<std::pair<char32_t, char32_t>, 11> kPlainSymbols{{
    {0x2010, 0x2027},
    {0x2190, 0x21ff},
    {0x2300, 0x23ff},
    {0x2500, 0x25ff},
    {0x2600, 0x27bf},
    {0x2800, 0x28ff},
    {0x2b00, 0x2bff},
    {0xe000, 0xf8ff},
    {0x1f300, 0x1f3fa},
    {0x1f400, 0x1faff},
    {0xf0000, 0xffffd},
}};

// An ASCII query can be compared by bytes on lines made of these and ASCII. Characters that fold
// to ASCII must stay out of the table: the Kelvin sign U+212A folds to k, and a byte comparison
// would miss it.
bool isPlainSymbol(char32_t c) {
  return std::any_of(kPlainSymbols.begin(), kPlainSymbols.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The first two kinds allow byte comparison, other needs the Unicode one, and decline gives up the
// scan for the whole text.
enum class LineKind : uint8_t { ascii, plain, other, decline };

LineKind classify(std::string_view line) {
  if (line.find_first_of("\v\f\r") != std::string_view::npos) return LineKind::decline;
  bool ascii = true;
  bool plain = true;
  for (size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    ascii = false;
    // A stray continuation byte, a bad one or a cut sequence ends decoding.
    const size_t len = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 0;
    if (len == 0 || i + len > line.size()) return LineKind::other;
    // The lead byte keeps 5, 4 or 3 payload bits, and each continuation adds 6. E2 94 80 starts as
    // 2, becomes 0x94 and then 0x2500, which is in the symbol table.
    char32_t c = len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
      const auto next = static_cast<unsigned char>(line[i + k]);
      if (next < 0x80 || next > 0xbf) return LineKind::other;
      c = (c << 6) | (next & 0x3f);
    }
    // These end a line in enumerateLines(), but the scan splits at LF alone and would number lines
    // differently.
    if (c == 0x85 || c == 0x2028 || c == 0x2029) return LineKind::decline;
    if (!isPlainSymbol(c)) plain = false;
    i += len;
  }
  if (ascii) return LineKind::ascii;
  return plain ? LineKind::plain : LineKind::other;
}

bool bytesContain(std::string_view line, std::string_view foldedQuery) {
  if (line.size() < foldedQuery.size()) return false;
  for (size_t start = 0; start + foldedQuery.size() <= line.size(); ++start) {
    bool same = true;
    for (size_t k = 0; k < foldedQuery.size() && same; ++k) {
      const auto q = static_cast<unsigned char>(foldedQuery[k]);
      const auto b = static_cast<unsigned char>(line[start + k]);
      // Setting bit 0x20 lowers an ASCII capital. It is limited to query letters because it would
      // also turn "[" into "{". The query must already be lowercase.
      same = q == b || (q >= 'a' && q <= 'z' && (b | 0x20) == q);
    }
    if (same) return true;
  }
  return false;
}

// Keeps a declined text apart from one without matches and from a cancelled scan, both of which
// come back with declined unset.
struct ScanOutcome {
  bool declined = false;
  TerminalTextSearch::Result result;
};

ScanOutcome scan(std::string_view text, std::string_view query, size_t columns, size_t limit,
                 const TerminalTextSearch::Cancelled& cancelled) {
  std::optional<std::string> byteQuery;
  // Stays unset for a query with other characters, and then contains() decides on each line.
  if (isAscii(query)) {
    byteQuery.emplace(query);
    for (char& c : *byteQuery) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  Recorder rec;
  size_t number = 0;
  // Line numbers start at 0. A final LF leaves start at the text's size, so no empty last line is
  // visited, as in enumerateLines().
  for (size_t start = 0; start < text.size(); ++number) {
    if (number % 256 == 0 && cancelled()) return {};
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    const std::string_view line = text.substr(start, end - start);
    const LineKind kind = classify(line);
    // Matches found so far are discarded, and the caller starts again line by line.
    if (kind == LineKind::decline) return {.declined = true};
    rec.addContext(line);
    const bool plain = kind == LineKind::ascii || kind == LineKind::plain;
    const bool hit = plain && byteQuery ? bytesContain(line, *byteQuery) : TerminalTextSearch::contains(line, query);
    if (hit) {
      // Checked on a hit before recording it, so truncated means that at least one more match
      // exists. Exactly limit matches leave it unset. Scanning on after the last recorded match
      // also fills in its after-lines.
      if (rec.result.matches.size() >= limit) {
        rec.result.truncated = true;
        return {.result = std::move(rec.result)};
      }
      // Repaired here because the scan reads the raw bytes, whereas byLine() repairs the whole
      // text up front.
      rec.record(number, terminalRepairUtf8(line));
    }
    rec.remember(std::string(line));
    if (kind == LineKind::ascii) {
      rec.row += asciiRows(line.size(), columns);
    } else if (line.size() <= columns) {
      // Counts on a character filling no more cells than it has bytes, for instance two cells from
      // three bytes. Such a line fits one row and needs no measuring.
      rec.row += 1;
    } else {
      const auto rows = wrappedRows(terminalRepairUtf8(line), columns, cancelled);
      if (!rows) return {};
      rec.row += *rows;
    }
    start = end + 1;
  }
  return {.result = std::move(rec.result)};
}

// ---- Line enumeration ----

// Lines as the platform enumerates them: LF, CR, CR LF, NEL, LS and PS end
// a line; a final break starts no empty line.
std::vector<std::string_view> enumerateLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t breakLength = 0;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      breakLength = 1;
    } else if (b == '\r') {
      // CR LF is taken as one break; as two it would add an empty line between them.
      breakLength = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    } else if (b == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      breakLength = 2;
    } else if (b == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
      breakLength = 3;
    }
    if (breakLength == 0) {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += breakLength;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TerminalTextSearch::Result byLine(std::string_view text, std::string_view query, size_t columns, size_t limit,
                                  const TerminalTextSearch::Cancelled& cancelled) {
  const std::string repaired = terminalRepairUtf8(text);
  Recorder rec;
  size_t number = 0;
  for (std::string_view line : enumerateLines(repaired)) {
    if (cancelled()) break;
    rec.addContext(line);
    const bool hit = TerminalTextSearch::contains(line, query);
    // Asked again because folding and searching a long line can take a while.
    if (cancelled()) break;
    if (hit) {
      if (rec.result.matches.size() >= limit) {
        rec.result.truncated = true;
        break;
      }
      rec.record(number, std::string(line));
    }
    rec.remember(std::string(line));
    const auto rows = wrappedRows(line, columns, cancelled);
    if (!rows) break;
    rec.row += *rows;
    ++number;
  }
  // The breaks above can leave a partial result, which is dropped here. This relies on cancelled()
  // staying true once it has been true.
  if (cancelled()) return {};
  return std::move(rec.result);
}

}  // namespace

namespace TerminalTextMetrics {

int width(std::string_view character) {
  const icu::UnicodeString text = unicode(character);
  return characterWidth(text, 0, text.length());
}

}  // namespace TerminalTextMetrics

namespace TerminalTextSearch {

int64_t occurrences(std::string_view text, std::string_view needle) {
  const icu::UnicodeString want = folded(needle);
  // A needle made of combining marks alone also folds to nothing. It counts as 0 here, while
  // contains() answers true for it.
  if (want.isEmpty()) return 0;
  const icu::UnicodeString haystack = folded(text);
  int64_t count = 0;
  // Continues behind each hit, so hits do not overlap: "aa" occurs twice in "aaaa" and once in
  // "aaa".
  for (int32_t at = haystack.indexOf(want); at >= 0; at = haystack.indexOf(want, at + want.length())) ++count;
  return count;
}

bool contains(std::string_view text, std::string_view query) {
  const icu::UnicodeString needle = folded(query);
  if (needle.isEmpty()) return true;
  return folded(text).indexOf(needle) >= 0;
}

std::string displayText(std::string_view line) {
  const icu::UnicodeString text = unicode(terminalRepairUtf8(line));
  icu::UnicodeString kept;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    const int8_t type = u_charType(c);
    // Tabs and escapes are controls and vanish without a space in their place, so "a", tab, "b"
    // shows as "ab". This precedes the trimming so that spaces next to a removed character are
    // trimmed as well.
    if (type != U_CONTROL_CHAR && type != U_FORMAT_CHAR) kept.append(c);
    i += U16_LENGTH(c);
  }
  int32_t start = 0;
  int32_t end = kept.length();
  while (start < end && u_charType(kept.char32At(start)) == U_SPACE_SEPARATOR) start += U16_LENGTH(kept.char32At(start));
  while (end > start && u_charType(kept.char32At(end - 1)) == U_SPACE_SEPARATOR) {
    end -= U16_LENGTH(kept.char32At(end - 1));
  }
  // Refers to the buffer of kept, which must not change while trimmed is in use.
  const icu::UnicodeString trimmed = kept.tempSubString(start, end - start);
  size_t count = 0;
  int32_t cut = -1;
  forEachCharacter(trimmed, [&](int32_t, int32_t characterEnd) {
    // Notes where the last character that fits ends, then looks one further. A line of exactly the
    // limit is thus returned whole, and a longer one is cut at a cluster border and given an
    // ellipsis.
    if (++count == kDisplayLimit) cut = characterEnd;
    return count <= kDisplayLimit;
  });
  if (count <= kDisplayLimit) return utf8(trimmed);
  return utf8(trimmed.tempSubString(0, cut)) + "\xe2\x80\xa6";
}

Result matches(std::string_view text, std::string_view query, int columns, int limit, const Cancelled& isCancelled) {
  const std::string_view needle = trimmedQuery(query);
  // A negative limit has to stop here, since the cast to size_t below would make it huge.
  if (needle.empty() || limit <= 0 || isCancelled()) return {};
  // At least 1, as the row count divides by it.
  const size_t width = static_cast<size_t>(std::max(columns, 1));
  ScanOutcome outcome = scan(text, needle, width, static_cast<size_t>(limit), isCancelled);
  if (outcome.declined) return byLine(text, needle, width, static_cast<size_t>(limit), isCancelled);
  // Drops a finished result too if the cancel came after the scan's last check.
  if (isCancelled()) return {};
  return std::move(outcome.result);
}

// Same guards and the same answer as matches(), without trying the scan first.
Result matchesByLine(std::string_view text, std::string_view query, int columns, int limit,
                     const Cancelled& isCancelled) {
  const std::string_view needle = trimmedQuery(query);
  if (needle.empty() || limit <= 0 || isCancelled()) return {};
  return byLine(text, needle, static_cast<size_t>(std::max(columns, 1)), static_cast<size_t>(limit), isCancelled);
}

// If the new query contains the earlier one, a line that matches the new one also matched the
// earlier, so narrowed() can filter the old result. Going from "err" to "error" qualifies, the
// reverse does not. An empty earlier query found nothing and so offers nothing to filter.
bool narrows(std::string_view query, std::string_view earlier) {
  const std::string_view trimmed = trimmedQuery(earlier);
  return !trimmed.empty() && contains(query, trimmed);
}

Result narrowed(const Result& result, std::string_view query) {
  const std::string_view needle = trimmedQuery(query);
  // The flag carries over because matches beyond the old limit were never collected, and some of
  // them might match the new query.
  Result kept{.truncated = result.truncated};
  if (needle.empty()) return kept;
  for (size_t i = 0; i < result.lines.size() && i < result.matches.size(); ++i) {
    // Tests the full line, since the match's display text may have been cut before the hit. Line,
    // row and context are copied unchanged.
    if (!contains(result.lines[i], needle)) continue;
    kept.matches.push_back(result.matches[i]);
    kept.lines.push_back(result.lines[i]);
  }
  return kept;
}

}  // namespace TerminalTextSearch

}  // namespace orvane
