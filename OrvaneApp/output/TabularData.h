// One table read from terminal output, and the static operations that read,
// check, type, sort and write tables. A table is a value: every operation
// returns a new one, so a worker can build it while the viewer shows the
// last. Long operations poll their TableWork at fixed points.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "OrvaneApp/base/TableDecimal.h"
#include "OrvaneApp/output/TableOptions.h"
#include "OrvaneApp/output/TableWork.h"

namespace orvane {

using TableRecords = std::vector<std::vector<std::string>>;
using TableInstant = std::chrono::sys_time<std::chrono::milliseconds>;

struct TabularData {
  enum class Kind : uint8_t { number, date, text };
  static std::string_view kindTitle(Kind kind);

  // The sort key of one cell; a column's keys never mix numbers and dates.
  struct Blank {
    friend bool operator==(const Blank&, const Blank&) = default;
  };
  using Key = std::variant<TableDecimal, TableInstant, std::string, Blank>;

  // Invariants of an analysed table: at least two records of at least two
  // fields, all of one length; one label, kind, type and count per column.
  TableRecords records;
  bool headers = false;
  std::vector<std::string> labels;
  TableFormat format = TableFormat::csv;
  std::vector<Kind> inferredKinds;
  std::vector<TableColumnType> columnTypes;
  std::vector<int64_t> invalidCounts;

  int64_t columnCount() const { return records.empty() ? 0 : static_cast<int64_t>(records[0].size()); }
  // The record indices of body rows, [first, second).
  std::pair<int64_t, int64_t> bodyIDs() const {
    return {headers ? 1 : 0, static_cast<int64_t>(records.size())};
  }

  // Entry checks: their failures are permanent.
  static TableResult<void> checkSize(std::string_view bytes, const TableLimits& limits = {});
  static TableResult<std::string> decode(std::string_view bytes, const TableLimits& limits = {});

  // Detection and analysis.
  static TableResult<TabularData> analyze(std::string_view bytes, const TableOptions& options,
                                          const TableLimits& limits, const TableWork& work);
  static TableResult<TableRecords> parse(std::string_view text, TableFormat format, int64_t spaces,
                                         const TableLimits& limits, const TableWork& work);
  static TableResult<void> validate(const TableRecords& records);
  struct HeaderGuess {
    std::optional<bool> guess;
    std::optional<std::vector<Kind>> bodyKinds;
  };
  static TableResult<HeaderGuess> headerGuess(const TableRecords& records, const TableWork& work);
  static bool plausibleLabels(std::span<const std::string> record);
  static TableResult<Kind> kind(std::span<const std::string* const> cells, const TableWork& work);
  static std::vector<std::string> makeLabels(const TableRecords& records, bool headers);

  // Operations.
  TableResult<TabularData> settingType(TableColumnType type, int64_t column, const TableWork& work) const;
  TableResult<std::vector<int64_t>> sorted(int64_t column, bool ascending, const TableWork& work) const;
  struct SerializeOptions {
    std::string_view delimiter = ",";
    std::string_view lineEnding = "\r\n";
    bool quoteEmpty = true;
    bool finalLineEnding = true;
  };
  static TableResult<std::string> serialize(std::span<const std::vector<std::string>> rows,
                                            const SerializeOptions& options, const TableWork& work);

  // Line readers shared by the formats.
  static TableResult<void> scanLines(std::string_view text, const TableWork& work,
                                     const std::function<TableResult<bool>(std::string_view)>& visit);
  static TableResult<std::vector<std::string>> tableLines(std::string_view text, int64_t limit,
                                                          bool prefixOnly, const TableWork& work);
  static bool underlineRule(std::string_view line);

  // Delimited and space-aligned text.
  static TableResult<TableRecords> delimited(std::string_view bytes, uint8_t delimiter,
                                             const TableLimits& limits, const TableWork& work);
  static TableResult<TableRecords> aligned(std::string_view text, int64_t spaces, const TableLimits& limits,
                                           const TableWork& work);

  // Markdown tables and database clients' result tables.
  static TableResult<std::optional<TableFormat>> structuredFormat(std::string_view text,
                                                                  const TableWork& work);
  static TableResult<TableRecords> structured(std::string_view text, TableFormat format,
                                              const TableLimits& limits, const TableWork& work);
  static TableResult<std::vector<std::string>> pipeFields(std::string_view line, bool markdown, bool outer);
  static bool markdownRule(std::span<const std::string> fields);
  // The lengths of the border's segments in characters; none when the line
  // is no such border.
  static std::optional<std::vector<int64_t>> border(std::string_view line, std::optional<char32_t> left,
                                                    char32_t join, std::optional<char32_t> right,
                                                    char32_t dash);

  // Cell values.
  static std::optional<TableDecimal> number(std::string_view cell, bool allowLeadingZeros);
  static std::optional<TableInstant> date(std::string_view cell);
};

// Trimming as the table readers do it.
// Whitespace and line breaks, Unicode's included.
std::string_view tableTrimWhitespace(std::string_view text);
// Horizontal whitespace only: spaces, tabs and the other Unicode spaces.
std::string_view tableTrimHorizontal(std::string_view text);
// Spaces and tabs only.
std::string_view tableTrimBlanks(std::string_view text);
// Empty after trimming whitespace and line breaks.
bool tableIsBlank(std::string_view text);

}  // namespace orvane
