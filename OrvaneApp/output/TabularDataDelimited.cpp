// CSV and tab-separated text: one state machine over the UTF-8 bytes for
// both, with quoting as RFC 4180 writes it and a few tolerances (spaces
// around a quoted field, a quote inside an unquoted one).
#include "OrvaneApp/base/TerminalTextRange.h"
#include "OrvaneApp/output/TabularData.h"

namespace orvane {

namespace {

// A quote inside a quoted field leads to quoteSeen, where the next byte decides: another quote is
// a literal one, anything else means the field has closed. Blanks after the close move on to
// afterQuote, where a further quote is an error and no longer half of a doubled pair.
enum class State : uint8_t { fieldStart, unquoted, quoted, quoteSeen, afterQuote };

struct Reader {
  const TableLimits& limits;
  uint8_t delimiter;
  State state = State::fieldStart;
  std::string field;
  std::vector<std::string> record;
  TableRecords records;
  std::vector<bool> emptyLines;
  int64_t cells = 0;
  bool inQuotes = false;
  // True once the current line has had a byte, delimiters and blanks included, so a line holding
  // just "," is not an empty line.
  bool lineHasContent = false;
  // True while the field holds nothing but spaces or tabs, so that a quote after them still opens
  // a quoted field.
  bool blankSoFar = true;

  std::unexpected<TableError> fail(std::string_view what) const {
    return tableFailure("Record " + std::to_string(records.size() + 1) + ", field " +
                        std::to_string(record.size() + 1) + ": " + std::string(what));
  }

  TableResult<void> endField() {
    if (static_cast<int64_t>(record.size()) >= limits.columns) {
      return fail("more than " + std::to_string(limits.columns) + " columns.");
    }
    record.push_back(terminalRepairUtf8(field));
    field.clear();
    return {};
  }

  TableResult<void> endRecord() {
    if (auto ended = endField(); !ended) return ended;
    if (static_cast<int64_t>(records.size()) >= limits.records ||
        cells + static_cast<int64_t>(record.size()) > limits.cells) {
      return fail("table exceeds the record or cell limit.");
    }
    cells += static_cast<int64_t>(record.size());
    records.push_back(std::move(record));
    // plain() updates lineHasContent after this call, so the flag still describes the line being
    // ended. Updating it first would mark each record ended by a line break as empty.
    emptyLines.push_back(!lineHasContent);
    record.clear();
    return {};
  }

  // One byte outside a quoted field.
  TableResult<void> plain(uint8_t b) {
    bool lineBreak = b == '\n' || b == '\r';
    bool opensQuote = false;
    if (b == delimiter) {
      if (auto ended = endField(); !ended) return ended;
      state = State::fieldStart;
      blankSoFar = true;
    } else if (lineBreak) {
      if (auto ended = endRecord(); !ended) return ended;
      state = State::fieldStart;
      blankSoFar = true;
    } else if (state == State::quoteSeen || state == State::afterQuote) {
      if (b != ' ' && b != '\t') return fail("unexpected text after closing quote.");
      state = State::afterQuote;
    } else if (b == '"' && (state == State::fieldStart || blankSoFar)) {
      // Drops the blanks collected before the quote, so that ` "a"` yields a.
      field.clear();
      state = State::quoted;
      opensQuote = true;
    } else {
      field.push_back(static_cast<char>(b));
      state = State::unquoted;
      if (b != ' ' && b != '\t') blankSoFar = false;
    }
    lineHasContent = !lineBreak;
    inQuotes = opensQuote;
    return {};
  }
};

}  // namespace

TableResult<TableRecords> TabularData::delimited(std::string_view bytes, uint8_t delimiter,
                                                 const TableLimits& limits, const TableWork& work) {
  Reader reader{limits, delimiter};
  reader.field.reserve(256);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 4096 == 0) {
      if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
    }
    auto b = static_cast<uint8_t>(bytes[i]);
    // This has to come before plain(), which rejects a quote in this state. The input "a""b" in
    // quotes thus becomes a"b.
    if (reader.state == State::quoteSeen && b == '"') {
      reader.field.push_back('"');
      reader.inQuotes = true;
      reader.state = State::quoted;
    } else if (reader.state == State::quoted) {
      if (b == '"') {
        reader.state = State::quoteSeen;
        reader.inQuotes = false;
      } else {
        reader.field.push_back(static_cast<char>(b));
        reader.inQuotes = true;
      }
    } else {
      if (auto handled = reader.plain(b); !handled) return std::unexpected(handled.error());
      // Makes CRLF one record end. Line breaks inside quotes do not get here and stay in the field
      // as they are.
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    if (static_cast<int64_t>(reader.field.size()) > limits.fieldBytes) {
      return reader.fail("field exceeds " + std::to_string(limits.fieldBytes) + " bytes.");
    }
  }
  // A closing quote as the very last byte leaves quoteSeen with inQuotes false, so it passes.
  if (reader.inQuotes) return reader.fail("unclosed quoted field.");
  // Stores a last line without a line break. After a final break the flag is false, so "a\n" gives
  // one record, not two.
  if (reader.lineHasContent) {
    if (auto ended = reader.endRecord(); !ended) return std::unexpected(ended.error());
  }
  // emptyLines runs parallel to records. Empty lines are trimmed at both ends; those between
  // records remain as records with one empty field.
  size_t first = 0;
  size_t last = reader.records.size();
  while (first < last && reader.emptyLines[first]) ++first;
  while (last > first && reader.emptyLines[last - 1]) --last;
  return TableRecords(std::make_move_iterator(reader.records.begin() + static_cast<ptrdiff_t>(first)),
                      std::make_move_iterator(reader.records.begin() + static_cast<ptrdiff_t>(last)));
}

}  // namespace orvane
