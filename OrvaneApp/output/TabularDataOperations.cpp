// What the viewer does with an analysed table: set a column's type and
// count the cells that do not fit it, order the body rows by a column, and
// write rows as delimited text.
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "OrvaneApp/output/TabularData.h"
#include "platform/foundation/IcuI18nLibrary.h"

namespace orvane {

namespace {

// Index 0 polls too, so callers pass an index that starts at zero, such as row - first.
TableResult<void> pollEvery(const TableWork& work, size_t index) {
  if (index % 256 == 0) return work.check();
  return {};
}

// Text keys: folded case-insensitively, then compared with the POSIX
// locale's collation, both done once per cell through a sort key.
class TextKeys {
 public:
  // Without the library or a collator, collator_ stays null and key() falls back to the folded
  // UTF-8 text. The choice holds for the life of the object, so keys from one sort can be compared
  // with each other.
  TextKeys() : icu_(platform::icuI18nLibrary()) {
    if (icu_ == nullptr) return;
    UErrorCode status = U_ZERO_ERROR;
    collator_ = icu_->collatorOpen("en_US_POSIX", &status);
    if (U_FAILURE(status) && collator_ != nullptr) {
      icu_->collatorClose(collator_);
      collator_ = nullptr;
    }
  }
  ~TextKeys() {
    if (collator_ != nullptr) icu_->collatorClose(collator_);
  }
  // A copy would close the same collator a second time.
  TextKeys(const TextKeys&) = delete;
  TextKeys& operator=(const TextKeys&) = delete;

  std::string key(std::string_view cell) const {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(cell.data(), int32_t(cell.size())));
    text.foldCase();
    if (collator_ == nullptr) {
      std::string folded;
      text.toUTF8String(folded);
      return folded;
    }
    // The first call has no buffer and just returns the length needed; the second writes the key
    // into a string of that size.
    int32_t length = icu_->collatorSortKey(collator_, text.getBuffer(), text.length(), nullptr, 0);
    std::string out(static_cast<size_t>(length), '\0');
    icu_->collatorSortKey(collator_, text.getBuffer(), text.length(), reinterpret_cast<uint8_t*>(out.data()),
                          length);
    return out;
  }

 private:
  const platform::IcuI18nLibrary* icu_;
  UCollator* collator_ = nullptr;
};

int rank(const TabularData::Key& key) {
  return std::holds_alternative<std::string>(key) ? 1 : 0;  // numbers and dates before texts
}

// -1, 0 or 1 for two keys that are not blank.
int compareKeys(const TabularData::Key& a, const TabularData::Key& b) {
  // Past this line both keys are strings or neither is, so the std::get calls at the end cannot
  // throw.
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  if (const auto* x = std::get_if<TableDecimal>(&a)) {
    if (const auto* y = std::get_if<TableDecimal>(&b)) {
      auto order = *x <=> *y;
      return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return 0;
  }
  if (const auto* x = std::get_if<TableInstant>(&a)) {
    if (const auto* y = std::get_if<TableInstant>(&b)) return *x < *y ? -1 : (*x > *y ? 1 : 0);
    return 0;
  }
  // std::string compares its bytes as unsigned values, which is the order that both sort keys and
  // UTF-8 need.
  int order = std::get<std::string>(a).compare(std::get<std::string>(b));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The delimiter is tested for emptiness because find() reports a match for an empty string, which
// would put quotes around each non-empty field.
bool fieldNeedsQuotes(std::string_view field, std::string_view delimiter, bool quoteEmpty) {
  if (field.empty()) return quoteEmpty;
  if (!delimiter.empty() && field.find(delimiter) != std::string_view::npos) return true;
  return field.find_first_of("\n\r\"") != std::string_view::npos;
}

}  // namespace

// Leaves this table unchanged and returns a copy with the new type and a fresh count of the cells
// that do not fit. For types other than number and date the count is 0.
TableResult<TabularData> TabularData::settingType(TableColumnType type, int64_t column,
                                                  const TableWork& work) const {
  if (column < 0 || records.empty() || column >= static_cast<int64_t>(records[0].size())) {
    return tableFailure("Column is no longer available.");
  }
  auto [first, end] = bodyIDs();
  int64_t invalid = 0;
  for (int64_t row = first; row < end; ++row) {
    if (auto polled = pollEvery(work, static_cast<size_t>(row - first)); !polled) {
      return std::unexpected(polled.error());
    }
    const std::string& cell = records[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // Blank cells fit any type.
    if (tableIsBlank(cell)) continue;
    // sorted() passes the same true for a column set to number, so a cell counted as invalid here
    // is one that gets a text key there.
    if (type == TableColumnType::number && !number(cell, true)) ++invalid;
    if (type == TableColumnType::date && !date(cell)) ++invalid;
  }
  TabularData copy = *this;
  // Both lists may be shorter than the table; new entries start as automatic with no invalid
  // cells.
  copy.columnTypes.resize(static_cast<size_t>(columnCount()), TableColumnType::automatic);
  copy.invalidCounts.resize(static_cast<size_t>(columnCount()), 0);
  copy.columnTypes[static_cast<size_t>(column)] = type;
  copy.invalidCounts[static_cast<size_t>(column)] = invalid;
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  return copy;
}

// Returns record indexes, not offsets into the body. Keys are built once per row before sorting,
// so the comparator parses and folds nothing.
TableResult<std::vector<int64_t>> TabularData::sorted(int64_t column, bool ascending,
                                                      const TableWork& work) const {
  auto [first, end] = bodyIDs();
  auto index = static_cast<size_t>(column);
  TableColumnType type = index < columnTypes.size() ? columnTypes[index] : TableColumnType::automatic;
  Kind inferred = index < inferredKinds.size() ? inferredKinds[index] : Kind::text;
  TextKeys textKeys;
  std::vector<Key> keys;
  // A negative range would turn into a huge size_t, hence the floor at 0.
  keys.reserve(static_cast<size_t>(std::max<int64_t>(end - first, 0)));
  for (int64_t row = first; row < end; ++row) {
    if (auto polled = pollEvery(work, static_cast<size_t>(row - first)); !polled) {
      return std::unexpected(polled.error());
    }
    const std::string& cell = records[static_cast<size_t>(row)][index];
    if (tableIsBlank(cell)) {
      keys.emplace_back(Blank{});
      continue;
    }
    // The inferred kind counts only while the type is automatic; a type that was set overrides it.
    bool numeric =
        type == TableColumnType::number || (type == TableColumnType::automatic && inferred == Kind::number);
    bool dated =
        type == TableColumnType::date || (type == TableColumnType::automatic && inferred == Kind::date);
    if (numeric) {
      if (auto value = number(cell, type == TableColumnType::number)) {
        keys.emplace_back(*value);
        continue;
      }
    } else if (dated) {
      if (auto value = date(cell)) {
        keys.emplace_back(*value);
        continue;
      }
    }
    // Reached by text columns and also by cells that do not parse as the column's number or date.
    keys.emplace_back(textKeys.key(cell));
  }
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  std::vector<int64_t> ids;
  for (int64_t row = first; row < end; ++row) ids.push_back(row);
  // Blanks come last in both directions. Descending, the cells 3, blank, x, 1 of a number column
  // become 3, 1, x, blank.
  std::sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) {
    const Key& ka = keys[static_cast<size_t>(a - first)];
    const Key& kb = keys[static_cast<size_t>(b - first)];
    bool aBlank = std::holds_alternative<Blank>(ka);
    bool bBlank = std::holds_alternative<Blank>(kb);
    if (aBlank) return bBlank && a < b;
    if (bBlank) return true;
    int order = compareKeys(ka, kb);
    // Numbers and dates go before texts in either direction.
    if (rank(ka) != rank(kb)) return rank(ka) < rank(kb);
    if (order != 0) return ascending ? order < 0 : order > 0;
    // std::sort is not stable, so equal keys are ordered by row. The direction does not reverse
    // this, and they keep their table order either way.
    return a < b;
  });
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  return ids;
}

TableResult<std::string> TabularData::serialize(std::span<const std::vector<std::string>> rows,
                                                const SerializeOptions& options, const TableWork& work) {
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (auto polled = pollEvery(work, r); !polled) return std::unexpected(polled.error());
    const auto& row = rows[r];
    for (size_t f = 0; f < row.size(); ++f) {
      if (f > 0) out += options.delimiter;
      std::string_view field = row[f];
      if (!fieldNeedsQuotes(field, options.delimiter, options.quoteEmpty)) {
        out += field;
        continue;
      }
      out.push_back('"');
      for (char c : field) {
        // An inner quote is written twice: a"b comes out as "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
      }
      out.push_back('"');
    }
    out += options.lineEnding;
  }
  // The loop ends each row with the line ending, so with at least one row the last bytes of out
  // are that ending and can be cut off.
  if (!options.finalLineEnding && out.size() >= options.lineEnding.size() && !rows.empty()) {
    out.resize(out.size() - options.lineEnding.size());
  }
  return out;
}

}  // namespace orvane
