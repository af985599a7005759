// Detection: which format a selection is in, whether its first record is a
// header, what kind each column holds, and the column labels.
#include <set>

#include "OrvaneApp/output/TabularData.h"

namespace orvane {

namespace {

// The pointers refer into `records`, which must not be moved or changed while they are in use.
// Each record from `from` on needs a field at `column`, which is why validate() comes before this.
// A `from` past the end gives no cells.
std::vector<const std::string*> columnCells(const TableRecords& records, size_t column, size_t from) {
  std::vector<const std::string*> cells;
  for (size_t r = from; r < records.size(); ++r) cells.push_back(&records[r][column]);
  return cells;
}

const char* candidateName(TableFormat format) { return format == TableFormat::csv ? "CSV" : "tab-separated"; }

struct Detected {
  TableRecords records;
  TableFormat format;
};

// Tries formats from the most to the least distinctive: structured tables, then comma and tab,
// then aligned columns. Once a structured format is recognised the choice is final, and a failure
// to parse it is returned without trying the others.
TableResult<Detected> detect(std::string_view text, const TableOptions& options, const TableLimits& limits,
                             const TableWork& work) {
  auto structured = TabularData::structuredFormat(text, work);
  if (!structured) return std::unexpected(structured.error());
  if (*structured) {
    auto records = TabularData::parse(text, **structured, options.spaces, limits, work);
    if (!records) return std::unexpected(records.error());
    return Detected{std::move(*records), **structured};
  }
  std::vector<TableFormat> candidates;
  if (text.find(',') != std::string_view::npos) candidates.push_back(TableFormat::csv);
  if (text.find('\t') != std::string_view::npos) candidates.push_back(TableFormat::tsv);
  std::vector<Detected> successes;
  // Holds the latest failure only: when both candidates fail, the tab-separated one replaces the
  // CSV one.
  std::optional<std::pair<TableFormat, TableFailure>> remembered;
  for (TableFormat candidate : candidates) {
    if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
    auto records = TabularData::delimited(text, candidate == TableFormat::tsv ? '\t' : ',', limits, work);
    if (!records) {
      // A cancellation must leave at once; treated as a failed candidate, it would lead on to the
      // next format.
      if (tableCancelled(records.error())) return std::unexpected(records.error());
      remembered.emplace(candidate, std::get<TableFailure>(records.error()));
      continue;
    }
    auto valid = TabularData::validate(*records);
    if (valid) {
      successes.push_back({std::move(*records), candidate});
    } else if (!records->empty() && (*records)[0].size() >= 2) {
      // Kept only when the first record did split into two or more fields. Otherwise the separator
      // merely occurs somewhere in the text, and blaming that format would mislead the user.
      remembered.emplace(candidate, std::get<TableFailure>(valid.error()));
    }
  }
  // For "a,b\tc" over "1,2\t3", CSV reads a | b\tc and tabs read a,b | c. Both are valid
  // two-column tables with different cells, so the user has to choose. If both readings were
  // equal, CSV would be taken, being first.
  if (successes.size() == 2 && successes[0].records != successes[1].records) {
    return tableFailure(
        "Both CSV and tab-separated formats are valid. Choose a format explicitly to preview it.");
  }
  if (!successes.empty()) return std::move(successes[0]);
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  auto records = TabularData::aligned(text, options.spaces, limits, work);
  TableResult<void> valid = records ? TabularData::validate(*records) : std::unexpected(records.error());
  if (valid) return Detected{std::move(*records), TableFormat::aligned};
  // With a remembered failure, the user hears about the separator found in the text rather than
  // about the aligned reading tried last.
  if (tableCancelled(valid.error()) || !remembered) return std::unexpected(valid.error());
  return tableFailure(std::string("Not valid ") + candidateName(remembered->first) + " output. " +
                      remembered->second.message);
}

}  // namespace

// `automatic` would fall to the default branch and be read as CSV, so analyze() sends it to
// detect() instead.
TableResult<TableRecords> TabularData::parse(std::string_view text, TableFormat format, int64_t spaces,
                                             const TableLimits& limits, const TableWork& work) {
  if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  switch (format) {
    case TableFormat::markdown:
    case TableFormat::sql:
      return structured(text, format, limits, work);
    case TableFormat::aligned:
      return aligned(text, spaces, limits, work);
    case TableFormat::tsv:
      return delimited(text, '\t', limits, work);
    default:
      return delimited(text, ',', limits, work);
  }
}

// The size test comes first, so records[0] is not touched when there are none. Records are counted
// from 1 with any header included: field counts 3, 3, 2 give "Record 3 has 2 fields; expected 3".
TableResult<void> TabularData::validate(const TableRecords& records) {
  if (records.size() < 2 || records[0].size() < 2) {
    return tableFailure(
        "Select at least two records with two columns. For space-aligned output, adjust the minimum gap; "
        "single "
        "spaces and empty fixed-width columns cannot be recovered. Producing CSV output is more reliable.");
  }
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].size() != records[0].size()) {
      return tableFailure("Record " + std::to_string(i + 1) + " has " + std::to_string(records[i].size()) +
                          " fields; expected " + std::to_string(records[0].size()) +
                          ". No rows were removed. Adjust the format or select only the table.");
    }
  }
  return {};
}

// Labels must be non-blank and distinct byte for byte, so "Name" and "name" can stand together.
bool TabularData::plausibleLabels(std::span<const std::string> record) {
  std::set<std::string_view> seen;
  for (const auto& cell : record) {
    if (tableIsBlank(cell) || !seen.insert(cell).second) return false;
  }
  return true;
}

// Starts with both number and date possible and lets each cell rule them out; text is returned as
// soon as neither is left. Blank cells are no evidence, so "12", "", "13" is a number column,
// while a column of blanks only is text. If both readings survive, number wins.
TableResult<TabularData::Kind> TabularData::kind(std::span<const std::string* const> cells,
                                                 const TableWork& work) {
  bool maybeNumber = true;
  bool maybeDate = true;
  bool any = false;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i % 256 == 0) {
      if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
    }
    const std::string& cell = *cells[i];
    if (tableIsBlank(cell)) continue;
    any = true;
    if (maybeNumber) maybeNumber = number(cell, false).has_value();
    if (maybeDate) maybeDate = date(cell).has_value();
    if (!maybeNumber && !maybeDate) return Kind::text;
  }
  // The loop polls at its first cell, so without cells this is the one place a cancellation is
  // noticed.
  if (cells.empty()) {
    if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
  }
  if (!any) return Kind::text;
  return maybeNumber ? Kind::number : Kind::date;
}

// Compares the first record with the kinds of the columns below it. "Qty" over 4 and 5 does not
// read as a number, so it is a header; "3" over 4 and 5 does, so it is data. The guess stays unset
// when all body columns are text, or when a cell differs but the record has blank or repeated
// labels. Fewer than three records give neither guess nor kinds.
TableResult<TabularData::HeaderGuess> TabularData::headerGuess(const TableRecords& records,
                                                               const TableWork& work) {
  if (records.size() < 3) return HeaderGuess{};
  const auto& header = records[0];
  bool plausible = plausibleLabels(header);
  std::vector<Kind> bodyKinds;
  bool anyTyped = false;
  bool anyDiffers = false;
  for (size_t column = 0; column < header.size(); ++column) {
    auto cells = columnCells(records, column, 1);
    auto bodyKind = kind(cells, work);
    if (!bodyKind) return std::unexpected(bodyKind.error());
    bodyKinds.push_back(*bodyKind);
    if (*bodyKind == Kind::text) continue;
    anyTyped = true;
    bool reads = *bodyKind == Kind::number ? number(header[column], false).has_value()
                                           : date(header[column]).has_value();
    anyDiffers |= !reads;
  }
  std::optional<bool> guess;
  if (anyTyped) {
    if (!anyDiffers) {
      guess = false;
    } else if (plausible) {
      guess = true;
    }
  }
  return HeaderGuess{guess, std::move(bodyKinds)};
}

// Gives each column a unique, non-blank label, since a suffixed name is itself checked against
// those in use. The header cells "a", "a", "a (2)" become "a", "a (2)", "a (2) (2)".
std::vector<std::string> TabularData::makeLabels(const TableRecords& records, bool headers) {
  std::vector<std::string> labels;
  if (records.empty() || records[0].empty()) return labels;
  std::set<std::string> used;
  for (size_t column = 0; column < records[0].size(); ++column) {
    const std::string& cell = records[0][column];
    std::string base = headers && !tableIsBlank(cell) ? cell : "Column " + std::to_string(column + 1);
    std::string label = base;
    for (int n = 2; used.contains(label); ++n) label = base + " (" + std::to_string(n) + ")";
    used.insert(label);
    labels.push_back(std::move(label));
  }
  return labels;
}

// Decodes, parses or detects, validates, settles the header, infers the kinds, and last applies
// the user's column types. Any failure or cancellation on the way returns at once, with no partial
// table.
TableResult<TabularData> TabularData::analyze(std::string_view bytes, const TableOptions& options,
                                              const TableLimits& limits, const TableWork& work) {
  auto text = decode(bytes, limits);
  if (!text) return std::unexpected(text.error());
  TableRecords records;
  TableFormat format = options.format;
  if (format != TableFormat::automatic) {
    auto parsed = parse(*text, format, options.spaces, limits, work);
    if (!parsed) return std::unexpected(parsed.error());
    records = std::move(*parsed);
  } else {
    auto detected = detect(*text, options, limits, work);
    if (!detected) return std::unexpected(detected.error());
    records = std::move(detected->records);
    format = detected->format;
  }
  // Needed even after detect(), whose structured branch does not validate. The code below indexes
  // records[0] and each column of every record.
  if (auto valid = validate(records); !valid) return std::unexpected(valid.error());

  TabularData table;
  std::optional<std::vector<Kind>> kinds;
  bool ruled = false;
  if (format == TableFormat::aligned) {
    auto firstLines = tableLines(*text, 2, true, work);
    if (!firstLines) return std::unexpected(firstLines.error());
    ruled = firstLines->size() == 2 && underlineRule((*firstLines)[1]);
  }
  if (ruled || format == TableFormat::markdown || format == TableFormat::sql) {
    table.headers = options.headers.value_or(true);
  } else {
    auto guess = headerGuess(records, work);
    if (!guess) return std::unexpected(guess.error());
    // The user's choice wins, then the guess, then whether the first record could serve as labels.
    // The guess is computed even when the user has chosen, because its kinds may be reused.
    table.headers = options.headers ? *options.headers : guess->guess.value_or(plausibleLabels(records[0]));
    // These kinds leave out the first record, so they hold only if it is a header. Otherwise it is
    // data and the columns are read again from record 0.
    if (table.headers && guess->bodyKinds) kinds = std::move(guess->bodyKinds);
  }
  if (!kinds) {
    kinds.emplace();
    for (size_t column = 0; column < records[0].size(); ++column) {
      if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
      auto cells = columnCells(records, column, table.headers ? 1 : 0);
      auto columnKind = kind(cells, work);
      if (!columnKind) return std::unexpected(columnKind.error());
      kinds->push_back(*columnKind);
    }
  }
  // Labels are copied out of the records before the next line moves them away.
  table.labels = makeLabels(records, table.headers);
  table.records = std::move(records);
  table.format = format;
  table.inferredKinds = std::move(*kinds);
  auto columns = static_cast<size_t>(table.columnCount());
  table.columnTypes.assign(columns, TableColumnType::automatic);
  table.invalidCounts.assign(columns, 0);
  for (const auto& [column, type] : options.columnTypes) {
    // Choices for columns this table lacks are ignored: an entry for column 5 has no effect on
    // three columns.
    if (column < 0 || column >= table.columnCount() || type == TableColumnType::automatic) continue;
    // Builds a new table from the current one, so each pass must start from the previous result to
    // keep the earlier choices.
    auto typed = table.settingType(type, column, work);
    if (!typed) return std::unexpected(typed.error());
    table = std::move(*typed);
  }
  return table;
}

}  // namespace orvane
