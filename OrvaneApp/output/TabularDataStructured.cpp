// Tables drawn with characters: Markdown pipe tables, and the result tables
// of database clients (ASCII borders, box drawing with square or rounded
// corners, and PostgreSQL's header separator).
#include <unicode/utf8.h>

#include <regex>

#include "OrvaneApp/output/TabularData.h"

namespace orvane {

namespace {

// Takes three bytes in UTF-8, so pipeFields cuts and steps by its size and not by one.
constexpr std::string_view kBoxVertical = "\u2502";

// Gives one element per character, so that lengths taken from the result count characters and not
// bytes. U8_NEXT moves i forward and yields a negative value for malformed bytes, which become
// U+FFFD.
std::u32string decode32(std::string_view text) {
  std::u32string out;
  int32_t length = static_cast<int32_t>(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

char32_t firstCharacter(std::string_view text) {
  // Four bytes hold the longest UTF-8 character. The cut may split a later one, but just the first
  // element is used.
  auto chars = decode32(text.substr(0, std::min<size_t>(text.size(), 4)));
  return chars.empty() ? 0 : chars[0];
}

std::unexpected<TableError> limitFailure() {
  return tableFailure("Table exceeds the record, column, cell, or field limit.");
}

// Rows are checked against the limits before they are added.
struct Collector {
  const TableLimits& limits;
  TableRecords records;
  int64_t cells = 0;

  // The header is added without a width; later rows pass the header's cell count and must match
  // it. The checks come before the move, so a refused row leaves records and cells as they were.
  TableResult<void> add(std::vector<std::string> row, std::optional<size_t> width) {
    auto count = static_cast<int64_t>(row.size());
    if (static_cast<int64_t>(records.size()) >= limits.records || count > limits.columns ||
        cells + count > limits.cells) {
      return limitFailure();
    }
    for (const auto& cell : row) {
      if (static_cast<int64_t>(cell.size()) > limits.fieldBytes) return limitFailure();
    }
    if (width && row.size() != *width) {
      return tableFailure("Table row has " + std::to_string(row.size()) + " fields; expected " +
                          std::to_string(*width) + ". Wrapped rows and unescaped pipes are not supported.");
    }
    cells += count;
    records.push_back(std::move(row));
    return {};
  }
};

// The characters of one border line: its two ends, the crossing between columns, and the one
// repeated across a column.
struct BorderStyle {
  char32_t left, join, right, dash;
};

struct BorderSet {
  BorderStyle top;
  BorderStyle separator;
  // A second form the line under the header may take. The plus-sign style has none.
  std::optional<BorderStyle> doubleSeparator;
  BorderStyle bottom;
};

// The first character of the top line picks the whole set. Square and rounded boxes differ in
// their corners alone and share both separators.
std::optional<BorderSet> borderSet(char32_t first) {
  const BorderStyle boxSeparator{U'\u251C', U'\u253C', U'\u2524', U'\u2500'};
  const BorderStyle doubleSeparator{U'\u255E', U'\u256A', U'\u2561', U'\u2550'};
  switch (first) {
    case U'+':
      return BorderSet{{'+', '+', '+', '-'}, {'+', '+', '+', '-'}, std::nullopt, {'+', '+', '+', '-'}};
    case U'\u250C':
      return BorderSet{{U'\u250C', U'\u252C', U'\u2510', U'\u2500'},
                       boxSeparator,
                       doubleSeparator,
                       {U'\u2514', U'\u2534', U'\u2518', U'\u2500'}};
    case U'\u256D':
      return BorderSet{{U'\u256D', U'\u252C', U'\u256E', U'\u2500'},
                       boxSeparator,
                       doubleSeparator,
                       {U'\u2570', U'\u2534', U'\u256F', U'\u2500'}};
    default:
      return std::nullopt;
  }
}

std::optional<std::vector<int64_t>> readBorder(std::string_view line, const BorderStyle& style) {
  return TabularData::border(line, style.left, style.join, style.right, style.dash);
}

// The footer of a result, with the row count it states.
std::optional<std::optional<int64_t>> footerCount(std::string_view line) {
  // Matches forms such as "(3 rows)", "3 rows" and "3 rows in set, 1 warning (0.01 sec)". Being
  // static, it is compiled once.
  static const std::regex pattern(
      R"(^(?:\([0-9]+ rows?\)|[0-9]+ rows?(?: in set(?:, [0-9]+ warnings?)?(?: \([0-9]+(?:\.[0-9]+)? sec\))?)?)$)");
  std::string trimmed(tableTrimWhitespace(line));
  // The outer optional tells whether the line is a footer at all, the inner one whether its count
  // can be used.
  if (!std::regex_match(trimmed, pattern)) return std::nullopt;
  // The row count comes first in each accepted form, so the first run of digits is the right one,
  // ahead of warnings and seconds.
  size_t start = trimmed.find_first_of("0123456789");
  size_t end = trimmed.find_first_not_of("0123456789", start);
  std::string digits = trimmed.substr(start, end - start);
  // Eighteen digits fit in int64_t, so std::stoll cannot throw below. A longer count still marks
  // the line as a footer, but the row count is then not compared.
  if (digits.size() > 18) return std::optional<int64_t>();
  return std::optional<int64_t>(std::stoll(digits));
}

TableResult<TableRecords> readMarkdown(const std::vector<std::string>& lines, const TableLimits& limits,
                                       const TableWork& work) {
  // The separator is read before the header, so text that is no Markdown table gets the message
  // about the missing separator. The caller has made sure that lines[1] exists.
  auto separator = TabularData::pipeFields(lines[1], true, false);
  if (!separator || !TabularData::markdownRule(*separator)) {
    return tableFailure("Markdown requires a header followed by a separator such as | --- | --- |.");
  }
  auto header = TabularData::pipeFields(lines[0], true, false);
  if (!header) return std::unexpected(header.error());
  Collector collector{limits};
  size_t width = header->size();
  if (auto added = collector.add(std::move(*header), std::nullopt); !added)
    return std::unexpected(added.error());
  if (separator->size() != width)
    return tableFailure("Markdown header and separator have different column counts.");
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  for (size_t i = 2; i < lines.size(); ++i) {
    auto row = TabularData::pipeFields(lines[i], true, false);
    if (!row) return std::unexpected(row.error());
    // Tested before the width, so that two tables selected together are reported as such and not
    // as a row of the wrong size.
    if (TabularData::markdownRule(*row)) {
      return tableFailure("Select a single Markdown table; repeated separators are not supported.");
    }
    // An inner blank line arrives here as one empty cell. It fails against the width, which is at
    // least two because markdownRule demands it of the separator.
    if (auto added = collector.add(std::move(*row), width); !added) return std::unexpected(added.error());
    if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  }
  return std::move(collector.records);
}

// The collector already holds the header. Its records are moved out at the end, so it must not be
// used after this call.
TableResult<TableRecords> readRows(std::span<const std::string> rows, Collector& collector, size_t width,
                                   bool outer, const TableWork& work) {
  for (const auto& line : rows) {
    auto row = TabularData::pipeFields(line, false, outer);
    if (!row) return std::unexpected(row.error());
    if (auto added = collector.add(std::move(*row), width); !added) return std::unexpected(added.error());
    if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  }
  return std::move(collector.records);
}

TableResult<TableRecords> readHeaderSeparator(const std::vector<std::string>& lines,
                                              const TableLimits& limits, const TableWork& work) {
  // This form has no characters at its ends, as in "---+----", so both ends are left unset.
  auto segments = TabularData::border(lines[1], std::nullopt, '+', std::nullopt, '-');
  if (!segments) return tableFailure("SQL requires bordered output or a PostgreSQL header separator.");
  auto header = TabularData::pipeFields(lines[0], false, false);
  if (!header) return std::unexpected(header.error());
  Collector collector{limits};
  size_t width = header->size();
  if (auto added = collector.add(std::move(*header), std::nullopt); !added)
    return std::unexpected(added.error());
  // Compares the number of columns; the widths of the segments do not matter here, unlike in
  // readBordered.
  if (width != segments->size()) return tableFailure("SQL separator and header column counts differ.");
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  return readRows(std::span(lines).subspan(2), collector, width, false, work);
}

TableResult<TableRecords> readBordered(const std::vector<std::string>& lines, const TableLimits& limits,
                                       const TableWork& work) {
  auto inconsistent = [] {
    return tableFailure("SQL borders are incomplete or inconsistent. Select one complete table.");
  };
  auto set = borderSet(firstCharacter(tableTrimWhitespace(lines[0])));
  if (!set) return inconsistent();
  auto top = readBorder(lines[0], set->top);
  // The smallest table accepted has five lines: top, header, separator, one row and bottom.
  if (!top || lines.size() < 5) return inconsistent();
  auto separator = readBorder(lines[2], set->separator);
  // The single-line separator is tried first, then the double one where the style has it.
  if (!separator && set->doubleSeparator) separator = readBorder(lines[2], *set->doubleSeparator);
  auto bottom = readBorder(lines.back(), set->bottom);
  // Compares the width of each column as well as their number: "+---+----+" reads as {3, 4}, and
  // all three borders must give the same list.
  if (!separator || *separator != *top || !bottom || *bottom != *top) return inconsistent();
  auto header = TabularData::pipeFields(lines[1], false, true);
  if (!header) return std::unexpected(header.error());
  Collector collector{limits};
  size_t width = header->size();
  if (auto added = collector.add(std::move(*header), std::nullopt); !added)
    return std::unexpected(added.error());
  if (width != top->size()) return tableFailure("SQL border and header column counts differ.");
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  // Leaves out the three lines above the rows and the bottom border. Of six lines, this passes the
  // two at index 3 and 4.
  return readRows(std::span(lines).subspan(3, lines.size() - 4), collector, width, true, work);
}

// Takes lines by value because the footer is removed from them. That has to happen before the
// table is read, or readBordered would take the footer for the bottom border.
TableResult<TableRecords> readSQL(std::vector<std::string> lines, const TableLimits& limits,
                                  const TableWork& work) {
  std::optional<int64_t> expected;
  if (auto footer = footerCount(lines.back())) {
    expected = *footer;
    lines.pop_back();
  }
  // The caller has checked for three lines, but the footer may have been one of them.
  if (lines.size() < 3) return tableFailure("SQL table is incomplete.");
  std::string_view first = tableTrimWhitespace(lines[0]);
  bool bordered = first.starts_with("+") || first.starts_with("\u250C") || first.starts_with("\u256D");
  auto records = bordered ? readBordered(lines, limits, work) : readHeaderSeparator(lines, limits, work);
  if (!records) return records;
  // The records include the header, hence the minus one: "(2 rows)" goes with three records.
  if (expected && static_cast<int64_t>(records->size()) - 1 != *expected) {
    return tableFailure("SQL row count does not match the selected data. Select the complete result.");
  }
  return records;
}

}  // namespace

// With outer set, the line must have matching borders at both ends, which are cut off. With
// markdown, outer pipes are optional and a backslash can escape. With neither, the text is split
// as it stands.
TableResult<std::vector<std::string>> TabularData::pipeFields(std::string_view line, bool markdown,
                                                              bool outer) {
  std::string_view text = tableTrimBlanks(line);
  if (outer) {
    // The size tests keep a lone border character from counting as both edges, which would make
    // the subtraction below wrap around.
    bool pipes = text.size() > 1 && text.front() == '|' && text.back() == '|';
    bool boxes =
        text.size() > kBoxVertical.size() && text.starts_with(kBoxVertical) && text.ends_with(kBoxVertical);
    if (!pipes && !boxes) return tableFailure("SQL rows must retain their outer borders.");
    size_t edge = pipes ? 1 : kBoxVertical.size();
    text = text.substr(edge, text.size() - 2 * edge);
  } else if (markdown) {
    if (text.starts_with("|")) text.remove_prefix(1);
    if (text.ends_with("|")) {
      // The last pipe is an edge if an even number of backslashes stands before it. In "a \|" it
      // is escaped and belongs to the cell; in "a \\|" the backslashes form a pair and the pipe is
      // cut off.
      size_t backslashes = 0;
      while (backslashes + 1 < text.size() && text[text.size() - 2 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) text.remove_suffix(1);
    }
  }
  std::vector<std::string> cells;
  std::string cell;
  auto finish = [&] {
    cells.emplace_back(tableTrimBlanks(cell));
    cell.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '|') {
      finish();
    } else if (!markdown && text.substr(i).starts_with(kBoxVertical)) {
      finish();
      // Skips the remaining bytes of the character; the loop's own step covers the last one.
      i += kBoxVertical.size() - 1;
    } else if (markdown && c == '\\' && i + 1 < text.size() && (text[i + 1] == '|' || text[i + 1] == '\\')) {
      cell.push_back(text[++i]);
    } else {
      cell.push_back(c);
    }
  }
  // The text after the last separator is a cell too, so empty text gives one empty cell.
  finish();
  return cells;
}

// A cell is a run of dashes with an optional colon at each end: ":--:" and "-" pass, ":" and "::"
// do not. One column is not enough, so a line of plain dashes is no rule.
bool TabularData::markdownRule(std::span<const std::string> fields) {
  if (fields.size() < 2) return false;
  for (std::string_view cell : fields) {
    if (cell.starts_with(":")) cell.remove_prefix(1);
    if (cell.empty()) return false;
    if (cell.ends_with(":")) cell.remove_suffix(1);
    if (cell.empty() || cell.find_first_not_of('-') != std::string_view::npos) return false;
  }
  return true;
}

// Returns the width of each column in characters, or nothing if the line does not fit the style.
// Ends are checked and cut off when both are given.
std::optional<std::vector<int64_t>> TabularData::border(std::string_view line, std::optional<char32_t> left,
                                                        char32_t join, std::optional<char32_t> right,
                                                        char32_t dash) {
  std::u32string text = decode32(tableTrimHorizontal(line));
  if (left && right) {
    if (text.size() < 2 || text.front() != *left || text.back() != *right) return std::nullopt;
    text = text.substr(1, text.size() - 2);
  }
  std::vector<int64_t> lengths;
  size_t start = 0;
  while (true) {
    size_t end = text.find(join, start);
    std::u32string_view piece =
        std::u32string_view(text).substr(start, end == std::u32string::npos ? end : end - start);
    // Rejects an empty piece as well, so two joins in a row or a join at the end of the text make
    // the line no border.
    if (piece.empty() || piece.find_first_not_of(dash) != std::u32string_view::npos) return std::nullopt;
    lengths.push_back(static_cast<int64_t>(piece.size()));
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  if (lengths.size() < 2) return std::nullopt;
  return lengths;
}

TableResult<std::optional<TableFormat>> TabularData::structuredFormat(std::string_view text,
                                                                      const TableWork& work) {
  // Two lines are enough to tell the formats apart, and prefixOnly keeps a long text from being
  // scanned or refused for its size.
  auto lines = tableLines(text, 2, true, work);
  if (!lines) return std::unexpected(lines.error());
  if (lines->size() == 2) {
    // A line that cannot be split just means this is not Markdown, so the error is not passed on.
    auto cells = pipeFields((*lines)[1], true, false);
    if (cells && markdownRule(*cells)) return TableFormat::markdown;
  }
  if (!lines->empty()) {
    std::string_view first = tableTrimWhitespace((*lines)[0]);
    if (first.starts_with("+-") || first.starts_with("\u250C") || first.starts_with("\u256D")) {
      return TableFormat::sql;
    }
  }
  if (lines->size() == 2 && border((*lines)[1], std::nullopt, '+', std::nullopt, '-'))
    return TableFormat::sql;
  // An empty optional is a successful answer, neither format was found, as opposed to an error
  // from the scan.
  return std::optional<TableFormat>();
}

TableResult<TableRecords> TabularData::structured(std::string_view text, TableFormat format,
                                                  const TableLimits& limits, const TableWork& work) {
  // A bordered result has up to four lines that are not records: three borders and the footer.
  // With a limit of 10 records, 14 lines may be needed; Collector then applies the record limit
  // itself.
  auto lines = tableLines(text, limits.records + 4, false, work);
  if (!lines) return std::unexpected(lines.error());
  if (lines->size() < 3) return tableFailure("Select a complete table, including its header and separator.");
  if (format == TableFormat::markdown) return readMarkdown(*lines, limits, work);
  return readSQL(std::move(*lines), limits, work);
}

}  // namespace orvane
