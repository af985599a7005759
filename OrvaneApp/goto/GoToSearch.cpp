// Folding maps each code point of the original text to its folded units,
// so a match found in folded text converts back to a range of the
// original; a combining mark folds to nothing and joins the range of the
// character it follows. Case folding is ICU's default, which depends on no
// locale, as the POSIX locale's does not.
#include "OrvaneApp/goto/GoToSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>

namespace orvane::GoToSearch {
namespace {

// ICU strings are UTF-16, so the offsets and the ranges made from them count UTF-16 units, not
// bytes. Malformed UTF-8 becomes U+FFFD rather than failing.
icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// ICU owns this shared instance, so callers must not delete it.
const icu::Normalizer2& decomposer() {
  UErrorCode status = U_ZERO_ERROR;
  return *icu::Normalizer2::getNFDInstance(status);
}

// Decomposes, drops the non-spacing marks, then folds case, so the result may have no unit, one or
// several: "É" gives "e", "ß" gives "ss", and a combining acute by itself gives nothing.
icu::UnicodeString foldedCodePoint(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString decomposed = decomposer().normalize(icu::UnicodeString(c), status);
  icu::UnicodeString out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 d = decomposed.char32At(i);
    if (u_charType(d) != U_NON_SPACING_MARK) out.append(d);
    i += U16_LENGTH(d);
  }
  return out.foldCase();
}

// The three members run in parallel and must keep the same length: unit k of `text` comes from the
// original range from `start[k]` up to but not including `end[k]`.
struct Folded {
  std::u16string text;
  // The original range of each folded unit.
  std::vector<int32_t> start;
  std::vector<int32_t> end;
};

Folded fold(const icu::UnicodeString& original) {
  Folded out;
  for (int32_t i = 0; i < original.length();) {
    const UChar32 c = original.char32At(i);
    const int32_t next = i + U16_LENGTH(c);
    const icu::UnicodeString piece = foldedCodePoint(c);
    if (piece.isEmpty()) {
      if (!out.end.empty() && out.end.back() == i) {
        // Every unit of the preceding character has to grow, not just the last: after "ß" and a
        // mark, both "s" units end at 2 instead of 1. Further marks find the new end and extend it
        // again. A mark at the very start has no unit to join and belongs to no range.
        for (size_t k = out.end.size(); k-- > 0 && out.end[k] == i;) out.end[k] = next;
      }
    }
    for (int32_t k = 0; k < piece.length(); ++k) {
      out.text.push_back(piece.charAt(k));
      out.start.push_back(i);
      out.end.push_back(next);
    }
    i = next;
  }
  return out;
}

std::u16string foldedNeedle(std::string_view needle) { return fold(unicode(needle)).text; }

// Searches the folded text and reports ranges of the original. Matches do not overlap: "aa" in
// "aaaa" is found at 0 and 2.
std::vector<Range> find(const Folded& haystack, const std::u16string& needle) {
  std::vector<Range> out;
  // An empty needle would match without moving `at` forward, and the loop would not end.
  if (needle.empty()) return out;
  for (size_t at = haystack.text.find(needle); at != std::u16string::npos;
       at = haystack.text.find(needle, at + needle.size())) {
    const auto location = static_cast<size_t>(haystack.start[at]);
    // Taking the end of the last matched unit widens a partial match to the whole character: "s"
    // in "ß" is found twice, each time as location 0, length 1.
    const auto end = static_cast<size_t>(haystack.end[at + needle.size() - 1]);
    out.push_back({location, end - location});
  }
  return out;
}

bool isSpace(UChar32 c) { return u_isUWhiteSpace(c); }

std::string trimmed(std::string_view text) {
  const icu::UnicodeString u = unicode(text);
  int32_t start = 0;
  // `end` is exclusive. Reading at `end - 1` still gives the whole code point when that unit is
  // the second half of a surrogate pair.
  int32_t end = u.length();
  while (start < end && isSpace(u.char32At(start))) start += U16_LENGTH(u.char32At(start));
  while (end > start && isSpace(u.char32At(end - 1))) end -= U16_LENGTH(u.char32At(end - 1));
  std::string out;
  u.tempSubStringBetween(start, end).toUTF8String(out);
  return out;
}

// Splits on the ASCII space alone, which is enough for `normalize` output, where every run of
// white space has become one such space.
std::vector<std::string> words(std::string_view normalized) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < normalized.size()) {
    size_t space = normalized.find(' ', start);
    if (space == std::string_view::npos) space = normalized.size();
    if (space > start) out.emplace_back(normalized.substr(start, space - start));
    start = space + 1;
  }
  return out;
}

struct Ranked {
  int rank;
  const GoToItem* item;
};

// Ranks by the whole query, not its words. For "zoom in", the title "zoom in" is 0, "zoom in more"
// 1, "view zoom in" 2 and "in zoom" 3. Rank 3 also covers items whose words were found only in
// `searchText`.
int rankOf(const GoToItem& item, std::string_view query) {
  const std::string_view title = item.searchTitle;
  if (title == query) return 0;
  if (title.starts_with(query)) return 1;
  if (title.find(query) != std::string_view::npos) return 2;
  return 3;
}

// `query` normalised; the items by pointer, best first.
std::vector<Ranked> ranked(const std::vector<const GoToItem*>& items, std::string_view query) {
  std::vector<Ranked> out;
  // Without a query every item passes in its given order, all with the lowest rank.
  if (query.empty()) {
    for (const GoToItem* item : items) out.push_back({3, item});
    return out;
  }
  const std::vector<std::string> needed = words(query);
  for (const GoToItem* item : items) {
    // Words may appear in any order and inside longer words, but each one must be found.
    const bool all = std::all_of(needed.begin(), needed.end(), [&](const std::string& word) {
      return item->searchText.find(word) != std::string::npos;
    });
    if (all) out.push_back({rankOf(*item, query), item});
  }
  // The sort must be stable so that items of equal rank keep the caller's order.
  std::stable_sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  return out;
}

// The result points into `items`, which must outlive it and stay unchanged meanwhile.
std::vector<const GoToItem*> pointers(const std::vector<GoToItem>& items, auto keep) {
  std::vector<const GoToItem*> out;
  for (const GoToItem& item : items) {
    if (keep(item)) out.push_back(&item);
  }
  return out;
}

// Only an enabled item whose title equals or starts with the query qualifies. Equal ranks go to
// the kind declared first in the enum; within one kind the earlier entry stays, as the comparisons
// are strict.
const GoToItem* topHit(const std::vector<Ranked>& entries) {
  const Ranked* best = nullptr;
  for (const Ranked& entry : entries) {
    if (entry.rank > 1 || !entry.item->enabled) continue;
    if (best == nullptr || entry.rank < best->rank ||
        (entry.rank == best->rank && entry.item->kind < best->item->kind)) {
      best = &entry;
    }
  }
  return best ? best->item : nullptr;
}

std::vector<GoToSection> allSections(const std::vector<GoToItem>& items, const std::string& q, int limit) {
  const std::vector<Ranked> entries =
      ranked(pointers(items, [](const GoToItem& item) { return item.kind != GoToItem::Kind::text; }), q);
  std::vector<GoToSection> out;
  const GoToItem* top = q.empty() ? nullptr : topHit(entries);
  if (top != nullptr) out.push_back({std::nullopt, {*top}, 0});
  // A negative limit counts as 0: a kind with matches then still gets a section, with no items and
  // all of them in `hiddenCount`.
  const size_t n = static_cast<size_t>(std::max(limit, 0));
  for (GoToItem::Kind kind : {GoToItem::Kind::pane, GoToItem::Kind::workspace, GoToItem::Kind::command}) {
    std::vector<const GoToItem*> rows;
    for (const Ranked& entry : entries) {
      // The top hit is left out by value, not by address, so an equal copy of it goes too.
      if (entry.item->kind == kind && !(top != nullptr && *entry.item == *top)) rows.push_back(entry.item);
    }
    if (rows.empty()) continue;
    GoToSection section{kind, {}, 0};
    for (size_t i = 0; i < rows.size() && i < n; ++i) section.items.push_back(*rows[i]);
    // Seven rows with a limit of 5 give five items and a `hiddenCount` of 2.
    section.hiddenCount = rows.size() > n ? static_cast<int>(rows.size() - n) : 0;
    out.push_back(std::move(section));
  }
  return out;
}

}  // namespace

std::string normalize(std::string_view text) {
  const Folded folded = fold(unicode(text));
  UErrorCode status = U_ZERO_ERROR;
  // Folding leaves decomposed what is not a mark, such as the parts of a Hangul syllable; NFC
  // joins them again.
  const icu::UnicodeString composed = icu::Normalizer2::getNFCInstance(status)->normalize(
      icu::UnicodeString(folded.text.data(), static_cast<int32_t>(folded.text.size())), status);
  icu::UnicodeString out;
  bool pendingSpace = false;
  for (int32_t i = 0; i < composed.length();) {
    const UChar32 c = composed.char32At(i);
    i += U16_LENGTH(c);
    if (isSpace(c)) {
      // White space is only remembered here and written before the next visible character, so none
      // is left at either end: "  Foo \t Bar " becomes "foo bar".
      pendingSpace = !out.isEmpty();
      continue;
    }
    if (pendingSpace) out.append(UChar(' '));
    pendingSpace = false;
    out.append(c);
  }
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

// Looks for the needle as one string. Only its ends are trimmed: unlike in `emphasis`, inner
// spaces must match the text exactly.
std::vector<Range> occurrences(std::string_view needle, std::string_view text) {
  const std::string trimmedNeedle = trimmed(needle);
  if (trimmedNeedle.empty()) return {};
  return find(fold(unicode(text)), foldedNeedle(trimmedNeedle));
}

std::vector<Range> emphasis(std::string_view text, std::string_view query) {
  const std::vector<std::string> all = words(normalize(query));
  // Without the set, a query such as "foo foo" would report each range twice. Ranges of different
  // words may still overlap: "fo foo" on "foo" gives lengths 2 and 3, both at location 0.
  const std::set<std::string> distinct(all.begin(), all.end());
  if (distinct.empty()) return {};
  const Folded haystack = fold(unicode(text));
  std::vector<Range> out;
  for (const std::string& word : distinct) {
    // The word is folded once more because `normalize` composed it, while the haystack is folded
    // but not composed.
    const std::vector<Range> found = find(haystack, foldedNeedle(word));
    out.insert(out.end(), found.begin(), found.end());
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Range& a, const Range& b) { return a.location < b.location; });
  return out;
}

// A flat list of copies, best first, with every kind included, disabled items too, and no limit.
std::vector<GoToItem> results(const std::vector<GoToItem>& items, std::string_view query) {
  std::vector<GoToItem> out;
  for (const Ranked& entry :
       ranked(pointers(items, [](const GoToItem&) { return true; }), normalize(query))) {
    out.push_back(*entry.item);
  }
  return out;
}

std::vector<GoToSection> sections(const std::vector<GoToItem>& items, std::string_view query, GoToScope scope,
                                  int limit) {
  const std::string q = normalize(query);
  if (scope == GoToScope::all) return allSections(items, q, limit);
  // `all` is the one scope without a kind and has returned above, so the optional holds a value
  // here.
  const GoToItem::Kind kind = *goToScopeKind(scope);
  const std::vector<const GoToItem*> ofKind =
      pointers(items, [kind](const GoToItem& item) { return item.kind == kind; });
  GoToSection section{kind, {}, 0};
  if (scope == GoToScope::text) {
    // Text rows are neither filtered nor ranked by the query and keep the order they came in.
    for (const GoToItem* item : ofKind) section.items.push_back(*item);
  } else {
    for (const Ranked& entry : ranked(ofKind, q)) section.items.push_back(*entry.item);
  }
  // No match gives an empty list rather than a section without rows.
  if (section.items.empty()) return {};
  return {std::move(section)};
}

std::optional<size_t> firstEnabled(const std::vector<GoToItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].enabled) return i;
  }
  return std::nullopt;
}

// Steps to the next enabled item and does not wrap. With items enabled, disabled, enabled, moving
// forward from 0 gives 2, and from 2 it stays at 2.
std::optional<size_t> move(const std::vector<GoToItem>& items, std::optional<size_t> from, int direction) {
  if (!from) return firstEnabled(items);
  // Any negative direction goes back, and zero goes forward. The index is signed so that it can
  // reach -1 and end the loop.
  const std::ptrdiff_t step = direction < 0 ? -1 : 1;
  const auto count = static_cast<std::ptrdiff_t>(items.size());
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(*from) + step; i >= 0 && i < count; i += step) {
    if (items[static_cast<size_t>(i)].enabled) return static_cast<size_t>(i);
  }
  // Nothing enabled lies that way: the position is kept if it is still valid and enabled,
  // otherwise there is no selection.
  if (*from < items.size() && items[*from].enabled) return from;
  return std::nullopt;
}

}  // namespace orvane::GoToSearch
